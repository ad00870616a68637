#pragma once

#include <QProxyStyle>
#include <QStyledItemDelegate>

// Full-row selection of the tree: the selection covers the whole row,
// the branch area included.
class TLibraryTreeStyle : public QProxyStyle {
public:
    bool FullRow = false;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ItemView_ShowDecorationSelected)
            return FullRow ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Hot tracking: the node under the mouse is underlined in the highlight
// colour; without it the mouse leaves no mark.
class TLibraryTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool HotTracking = true;

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_MouseOver))
            return;
        if (!HotTracking) {
            option->state &= ~QStyle::State_MouseOver;
            return;
        }
        option->font.setUnderline(true);
        if (!(option->state & QStyle::State_Selected))
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Active, QPalette::Highlight));
    }
};
