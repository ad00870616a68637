/*
 * Shows the playlists as a flat, read-only list of top-level items in a QStandardItemModel, and
 * reports only real selections. The selection is read from the selection model's selected rows,
 * not from the current index, so a node that only took the focus counts for nothing. After the
 * first rename, every SetNames and RenameSelected sorts the texts in Polish order and selects the
 * same name again without emitting SelectionChanged.
 */
#include "playback/PlaylistTree.h"

#include "platform/PolishOrder.h"
#include "widgets/ControlName.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <algorithm>

TPlaylistTree::TPlaylistTree(QWidget *parent) : QTreeView(parent), model_(new QStandardItemModel(this))
{
    // Heard as the heading above it on the playlist page.
    NameControl(this, QStringLiteral("PlaylistTree"), QStringLiteral("Drzewo playlist"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // A long name is shown whole, the tree scrolls sideways.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setModel(model_);
    // Taking the focus makes a node current without selecting it: only a
    // selection counts.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (HasSelection())
            emit SelectionChanged();
    });
}

void TPlaylistTree::SetNames(const QStringList &names)
{
    // The items are rebuilt from scratch, in the given order unless the tree sorts.
    model_->clear();
    for (const QString &name : names) {
        auto *item = new QStandardItem(name);
        item->setEditable(false);
        model_->appendRow(item);
    }
    if (sorted_)
        Sort();
}

QStringList TPlaylistTree::Names() const
{
    QStringList names;
    for (int row = 0; row < model_->rowCount(); ++row)
        names << model_->item(row)->text();
    return names;
}

QModelIndex TPlaylistTree::SelectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

bool TPlaylistTree::HasSelection() const
{
    return SelectedIndex().isValid();
}

QString TPlaylistTree::SelectedName() const
{
    return SelectedIndex().data().toString();
}

bool TPlaylistTree::SelectName(const QString &name)
{
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->item(row)->text() == name) {
            // Not blocked, so this emits SelectionChanged just as a click would.
            selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return false;
}

void TPlaylistTree::ClearSelection()
{
    selectionModel()->clear();
    // Clearing the current index too leaves no node marked as current.
    selectionModel()->clearCurrentIndex();
}

void TPlaylistTree::RenameSelected(const QString &name)
{
    if (!HasSelection())
        return;
    model_->itemFromIndex(SelectedIndex())->setText(name);
    sorted_ = true;
    Sort();
}

void TPlaylistTree::RemoveSelected()
{
    if (HasSelection())
        model_->removeRow(SelectedIndex().row());
}

void TPlaylistTree::Sort()
{
    const QString selected = SelectedName();
    QStringList names = Names();
    // Stable, so names that compare equal keep their present order.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return ComparePolish(a, b) < 0; });
    // The selection set again below keeps the same name, so it must not emit SelectionChanged.
    const QSignalBlocker blocker(selectionModel());
    for (int row = 0; row < names.size(); ++row)
        model_->item(row)->setText(names[row]);
    if (!selected.isNull()) {
        // Items keep their rows and only the texts move, so the selected name is looked up again;
        // with duplicate names the first row wins.
        const int row = int(names.indexOf(selected));
        selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    viewport()->update();
}

void TPlaylistTree::mousePressEvent(QMouseEvent *event)
{
    // A right press never reaches QTreeView, so the selection does not move to the node under the
    // mouse.
    if (event->button() == Qt::RightButton) {
        if (popup_ && HasSelection())
            popup_->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}
