#pragma once

#include "app/TrackListing.h"
#include "catalog/TrackRow.h"

// Scripted stand-ins for the edit dialog and recording stand-ins for the
// views of the editing and ranking models.

#include "library/AttributeEditing.h"
#include "library/ImportFakes.h"
#include "library/RankingEditing.h"
#include "library/ValueDialog.h"

#include <deque>
#include <optional>
#include <vector>

namespace EditingTest {

// The edit dialog with the user's entries given in advance: a value is typed
// and confirmed, nothing closes the dialog without confirming. Every request
// is kept, with whether "Zapisz zmiany" would have been enabled for the
// entry.
class TScriptedValueDialog : public TValueDialog {
public:
    std::deque<std::optional<QString>> Entries;
    std::vector<TValueRequest> Requests;
    std::vector<bool> SaveEnabled;

    bool Edit(const TValueRequest &request, QString &entry) override
    {
        Requests.push_back(request);
        if (Entries.empty())
            throw std::logic_error("the edit dialog was shown once more than the script expects");
        const std::optional<QString> answer = Entries.front();
        Entries.pop_front();
        entry = answer.value_or(request.Value);
        SaveEnabled.push_back(answer && *answer != request.Value &&
                              (!request.Acceptable || request.Acceptable(*answer)));
        return answer.has_value();
    }
    void SetPlaylistNames(const QStringList &names) override { PlaylistNames = names; }
    QStringList PlaylistNames;
};

// The views: every call is one line of Log; the focused row's cells and
// the rows' rankings are kept.
class TRecordingViews : public TEditingViews, public TRankingViews {
public:
    QStringList Log;
    int Level = 1;
    QString NodeText;

    // Logs what changes in the listed rows as the user would see it: a new
    // file name ("file"), title ("title") or ranking ("row r ranking stars").
    void Watch(const TTrackListing &tracks)
    {
        QObject::connect(&tracks, &QAbstractItemModel::dataChanged, &tracks,
                         [this, &tracks](const QModelIndex &from, const QModelIndex &to) {
                             const int row = from.row();
                             if (from.column() != to.column()) {
                                 Log << QStringLiteral("row %1 %2 %3")
                                            .arg(row)
                                            .arg(tracks.Row(row).Ranking)
                                            .arg(tracks.Row(row).Stars);
                             } else if (from.column() == ColumnFileName) {
                                 Log << "file " + tracks.Row(row).Cells[ColumnFileName];
                             } else if (from.column() == ColumnTitle) {
                                 Log << "title " + tracks.Row(row).Cells[ColumnTitle].mid(1);
                             }
                         });
    }

    int SelectedLevel() const override { return Level; }
    QString SelectedNodeText() const override { return NodeText; }
    void FocusTrackView() override { Log << "focus"; }
    void SetAlbumNodeText(const QString &text) override { Log << "node " + text; }
    void ShowAlbumInfo() override { Log << "album info"; }
    void RebuildTreesAndSelect(const QString &text) override { Log << "rebuild select " + text; }
    void ReloadAfterDelete() override { Log << "reload"; }
    void ShowAlbumRanking() override { Log << "album ranking"; }
};

} // namespace EditingTest
