/*
 * Presents the library as a two-level Qt item model: artists at the top and their albums as
 * children, each list kept in tree order. An artist index carries internal id 0 and an album index
 * carries its artist's row plus one, so parent() can rebuild the artist index from the id alone.
 * SetContent replaces everything inside a model reset. SetText renames one node and moves it among
 * its siblings with a row-move notification, so attached views can follow the node. DecorationRole
 * hands out one icon for every album node and one for every artist node.
 */
#pragma once

#include "platform/PolishOrder.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <algorithm>

// The order of the tree: artists and albums by Polish collation without
// regard to letter case; names equal but for letter case keep a fixed order.
struct TTreeOrder {
    // SetText runs std::upper_bound with this order, so every sibling list must already be sorted
    // by it.
    bool operator()(const QString &a, const QString &b) const { return PolishLess(a, b); }
};

// The library tree's rows: artists (top level) and their albums, each list
// kept in tree order. The internal id of an album index is its artist's
// row + 1; artists have 0.
class TLibraryTreeModel : public QAbstractItemModel {
public:
    // One artist row: its text and its album texts, where the position in Albums is the album's
    // child row.
    struct TArtistNode {
        QString Text;
        QStringList Albums;
    };

    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        // Only column 0 exists. An album index is made only under a valid in-range artist parent,
        // because albums have no children. Example: album row 2 of artist row 5 gets
        // createIndex(2, 0, 6).
        if (column != 0 || row < 0)
            return {};
        if (!parent.isValid())
            return row < artists_.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
        if (parent.internalId() != 0 || parent.row() >= artists_.size())
            return {};
        return row < artists_[parent.row()].Albums.size() ? createIndex(row, 0, quintptr(parent.row() + 1))
                                                          : QModelIndex();
    }

    // The id minus one is the artist's row: id 6 gives artist row 5. Artists (id 0) have no
    // parent.
    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }

    // An album parent has no rows. Any other valid parent must be an artist index of this model,
    // because its row indexes artists_ directly.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (!parent.isValid())
            return int(artists_.size());
        if (parent.internalId() != 0)
            return 0;
        return int(artists_[parent.row()].Albums.size());
    }

    int columnCount(const QModelIndex & = {}) const override { return 1; }

    // An artist without albums reports no children, so the view draws no expand mark for it.
    bool hasChildren(const QModelIndex &parent = {}) const override { return rowCount(parent) > 0; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return Text(index);
        case Qt::DecorationRole:
            return IsAlbum(index) ? albumIcon_ : artistIcon_;
        default:
            return {};
        }
    }

    // Every valid node can be selected, artists and albums alike.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Decided by the internal id alone, so this works for any index of this model without touching
    // artists_.
    static bool IsAlbum(const QModelIndex &index) { return index.isValid() && index.internalId() != 0; }

    QString Text(const QModelIndex &index) const
    {
        if (!index.isValid())
            return {};
        if (IsAlbum(index))
            return artists_[int(index.internalId() - 1)].Albums[index.row()];
        return artists_[index.row()].Text;
    }

    // The content is taken by value and moved in. The reset invalidates every index and persistent
    // index held by attached views.
    void SetContent(QList<TArtistNode> artists)
    {
        beginResetModel();
        artists_ = std::move(artists);
        endResetModel();
    }

    void SetIcons(const QIcon &album, const QIcon &artist)
    {
        albumIcon_ = album;
        artistIcon_ = artist;
        // With no artists there is no row range to report, so no signal is sent.
        if (!artists_.isEmpty())
            emit dataChanged(index(0, 0), index(int(artists_.size()) - 1, 0), {Qt::DecorationRole});
    }

    const QList<TArtistNode> &Artists() const { return artists_; }

    // Changes a node's text and moves it among its siblings to its place in
    // tree order.
    void SetText(const QModelIndex &node, const QString &text, const TTreeOrder &order)
    {
        if (!node.isValid())
            return;
        // The new row is found among the siblings without the node itself. Example: albums [A, C,
        // E], A renamed to D: siblings [C, E], upper_bound gives 1, so to = 1.
        const QModelIndex parentIndex = node.parent();
        const int from = node.row();
        QStringList siblings;
        if (IsAlbum(node)) {
            siblings = artists_[parentIndex.row()].Albums;
        } else {
            for (const TArtistNode &artist : artists_)
                siblings.append(artist.Text);
        }
        siblings.removeAt(from);
        const int to = int(std::upper_bound(siblings.begin(), siblings.end(), text, order) - siblings.begin());
        // Nothing moves when the place is unchanged, but the text is still set and reported below.
        if (to != from) {
            // beginMoveRows counts the destination before the move.
            beginMoveRows(parentIndex, from, from, parentIndex, to > from ? to + 1 : to);
            // QList::move uses the row after the move. In the example, [A, C, E] becomes [C, A,
            // E], and the text at row 1 then becomes D.
            if (IsAlbum(node))
                artists_[parentIndex.row()].Albums.move(from, to);
            else
                artists_.move(from, to);
            endMoveRows();
        }
        // The index is rebuilt at the new row. For an artist the parent is invalid, so this is a
        // top-level index.
        const QModelIndex moved = index(to, 0, parentIndex);
        if (IsAlbum(moved))
            artists_[parentIndex.row()].Albums[to] = text;
        else
            artists_[to].Text = text;
        emit dataChanged(moved, moved);
    }

private:
    QList<TArtistNode> artists_;
    QIcon albumIcon_;
    QIcon artistIcon_;
};
