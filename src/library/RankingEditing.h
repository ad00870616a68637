#pragma once

#include <QString>

class TBrowserHost;
class TValueDialog;

// What ranking a track needs of the track view and the info panel.
class TRankingViews {
public:
    virtual ~TRankingViews() = default;

    virtual int RowCount() const = 0;
    // The focused row (-1 when none).
    virtual int FocusedRow() const = 0;
    // The ranking in a row's percent cell.
    virtual int RowRanking(int row) const = 0;
    // The percent and star cells of a row.
    virtual void SetRowRanking(int row, int ranking, int stars) = 0;
    // ShowAlbumRanking over the listed rows, from RankedCount and RankingSum.
    virtual void ShowAlbumRanking() = 0;
    // Repaints the track view and gives it the keyboard focus.
    virtual void FocusTrackView() = 0;
};

// Ranking the selected track: SetTrackRanking and the detailed ranking.
class TRankingEditing {
public:
    TRankingEditing(TBrowserHost &host, TRankingViews &views, TValueDialog &dialog);

    // Stores the ranking of the selected track (CurrentFolder +
    // CurrentTrackFile), reads it back into the focused row and
    // CurrentTrackRanking, accumulates the album figures again over every
    // row and shows the album ranking. A ranking that cannot be written
    // raises TError("Unable to write to " + path) before the view changes.
    void SetTrackRanking(int ranking);

    // "Szczegółowy": the ranking page of the edit dialog with the current
    // ranking; a confirmed entry goes to SetTrackRanking. True when stored.
    bool DetailedRanking();

    static QString CurrentRankingText(int ranking); // "Obecny ranting: " + n

private:
    TBrowserHost &host_;
    TRankingViews &views_;
    TValueDialog &dialog_;
};
