#pragma once

#include <QStringList>
#include <QTreeView>

class QMenu;
class QStandardItemModel;

// "Drzewo playlist": one top-level node per playlist, its text the
// playlist's name, no child nodes and no root lines. Once a node has been
// renamed the tree keeps its nodes sorted by text. A right mouse press while
// a node is selected opens the popup, which acts on the selected node (not
// necessarily the one under the mouse). objectName "PlaylistTree".
class TPlaylistTree : public QTreeView {
    Q_OBJECT

public:
    explicit TPlaylistTree(QWidget *parent = nullptr);

    // The nodes: the names in this order (sorted when the tree sorts).
    void SetNames(const QStringList &names);
    QStringList Names() const;

    bool HasSelection() const;
    QString SelectedName() const;
    // Selects the node of that name as the user would; false when none.
    bool SelectName(const QString &name);
    void ClearSelection();
    // The selected node takes the new text and the tree sorts from now on.
    void RenameSelected(const QString &name);
    void RemoveSelected();
    bool Sorted() const { return sorted_; }

    void SetPopupMenu(QMenu *menu) { popup_ = menu; }

signals:
    // The selected node changed (ShowPlaylist).
    void SelectionChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Sort();
    QModelIndex SelectedIndex() const;

    QStandardItemModel *model_;
    QMenu *popup_ = nullptr;
    bool sorted_ = false;
};
