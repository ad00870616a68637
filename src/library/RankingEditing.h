#pragma once

#include <QString>

class TApplication;
class TValueDialog;

// What ranking a track needs of the windows besides the listed tracks.
class TRankingViews {
public:
    virtual ~TRankingViews() = default;

    // ShowAlbumRanking over the listed rows, from RankedCount and RankingSum.
    virtual void ShowAlbumRanking() = 0;
    // Repaints the track list and gives it the keyboard focus.
    virtual void FocusTrackView() = 0;
};

// Ranking the selected track: SetTrackRanking and the detailed ranking.
class TRankingEditing {
public:
    TRankingEditing(TApplication &app, TRankingViews &views, TValueDialog &dialog);

    // Stores the ranking of the selected track (CurrentFolder +
    // CurrentTrackFile), reads it back into the selected row and
    // CurrentTrackRanking, accumulates the album figures again over the
    // listed rows and shows the album ranking. A ranking that cannot be written
    // raises TError("Unable to write to " + path) before the view changes.
    void SetTrackRanking(int ranking);

    // "Szczegółowy": the ranking page of the edit dialog with the current
    // ranking; a confirmed entry goes to SetTrackRanking. True when stored.
    bool DetailedRanking();

    static QString CurrentRankingText(int ranking); // "Obecny ranting: " + n

private:
    TApplication &app_;
    TRankingViews &views_;
    TValueDialog &dialog_;
};
