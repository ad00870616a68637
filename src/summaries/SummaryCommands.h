#pragma once

#include "commands/CommandSet.h"

#include <memory>

class TFrameHost;
class TLibrarySummary;
class TStat;
class TStatArt;

// The album, artist and library summaries.
class TSummaryCommands : public TCommandSet {
public:
    explicit TSummaryCommands(TFrameHost &host);
    ~TSummaryCommands() override;

    void CreateCommands(TCommands &commands) override;

    // "Biblioteki albumów": the library summary window.
    void OpenLibrarySummary();
    // "Albumu": the summary of the album listed.
    void ShowAlbumSummary();
    // "Wykonawcy": the walk over the artist's albums, then its summary.
    void ShowArtistSummary();
    // Both are enabled while the track list lists an album.
    bool CanSummarizeAlbum() const;

    TStat *StatWindow() const { return stat_; }
    TStatArt *StatArtWindow() const { return statArt_; }
    TLibrarySummary &LibrarySummary() const { return *summary_; }

private:
    TFrameHost &host_;
    std::unique_ptr<TLibrarySummary> summary_;
    TStat *stat_ = nullptr;
    TStatArt *statArt_ = nullptr;
};
