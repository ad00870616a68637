/*
 * Keeps a window as large as its layout needs by attaching an event filter object to it, parented
 * to the window so it lives and dies with it. In fixed mode the window gets a fixed size: the
 * layout's minimum at the width of least, grown to its height-for-width and never below least. In
 * free mode only the minimum height follows the height-for-width at the window's current width,
 * and a shorter window is grown. Show, layout-request and font-change events refit the window, and
 * resize events do so in free mode only. FitWindow finds the filter by its object name and refits
 * at once.
 */
#include "widgets/WindowFit.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace {

class TWindowFit : public QObject {
public:
    TWindowFit(QWidget *window, bool fixed, QSize least)
        : QObject(window), window_(window), fixed_(fixed), least_(least)
    {
        // FitOf finds this filter among the window's children by this name alone.
        setObjectName(QStringLiteral("WindowFit"));
        window->installEventFilter(this);
    }

    // What the layout needs at the width (the window's own, or the least).
    QSize Needed(int width) const
    {
        QLayout *layout = window_->layout();
        if (!layout)
            return least_;
        // Activating the layout first makes its minimum and height-for-width reflect any pending
        // changes.
        layout->activate();
        const QSize minimum = layout->totalMinimumSize();
        QSize needed(qMax(width, minimum.width()), minimum.height());
        if (layout->hasHeightForWidth())
            needed.setHeight(qMax(needed.height(), layout->totalHeightForWidth(needed.width())));
        return needed.expandedTo(least_);
    }

    void Fit()
    {
        // The resizing below raises resize and layout events that come back to this filter; the
        // flag stops them from starting a nested fit.
        if (fitting_)
            return;
        fitting_ = true;
        if (fixed_) {
            const QSize needed = Needed(least_.width());
            // Skips the call when the size already matches, so no new events are raised for
            // nothing.
            if (window_->minimumSize() != needed || window_->maximumSize() != needed)
                window_->setFixedSize(needed);
        } else {
            const QSize needed = Needed(window_->width());
            if (window_->minimumHeight() != needed.height())
                window_->setMinimumHeight(needed.height());
            if (window_->height() < needed.height())
                window_->resize(window_->width(), needed.height());
        }
        fitting_ = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::LayoutRequest:
            case QEvent::FontChange:
                Fit();
                break;
            // A fixed window cannot be resized by the user, so only the free mode reacts to its
            // width changing.
            case QEvent::Resize:
                if (!fixed_)
                    Fit();
                break;
            default:
                break;
            }
        }
        // The events always pass on to the window itself.
        return false;
    }

private:
    QWidget *window_;
    bool fixed_;
    QSize least_;
    bool fitting_ = false;
};

TWindowFit *FitOf(QWidget *window)
{
    for (QObject *child : window->children()) {
        if (child->objectName() == QStringLiteral("WindowFit"))
            return static_cast<TWindowFit *>(child);
    }
    return nullptr;
}

} // namespace

void KeepFixedSizeFitting(QWidget *window, QSize least)
{
    (new TWindowFit(window, true, least))->Fit();
}

void KeepHeightForWidth(QWidget *window)
{
    (new TWindowFit(window, false, {}))->Fit();
}

void FitWindow(QWidget *window)
{
    if (TWindowFit *fit = FitOf(window))
        fit->Fit();
}
