#pragma once

#include "commands/CommandSet.h"

#include <QStringList>
#include <functional>

class QMenu;
class TFrameHost;

// The external player: starting it, sending the album, the rated tracks
// and the selected track, the transport commands, the player's set-up, and
// the recently played albums the album commands feed.
//
// The player is reached only through the companion library: its exports for
// the single tracks, transport and set-up, and its backend (BinBackend.h)
// for what the album commands do themselves (looking for the player's
// window, running the player's executable), so a backend for another
// platform serves every command.
class TPlayerCommands : public TCommandSet {
public:
    explicit TPlayerCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;
    void MenusCreated(TCommands &commands) override;

    // Adds the album shown to the recently played albums (not in the
    // playlist view).
    void RecordRecentAlbum();
    // The submenu "Ostatnio odtwarzane albumy" from the registry.
    void FillRecentAlbums();
    // Shows the album of the entry with that menu text in the library view.
    void OpenRecentAlbum(const QString &text);

    // How the album commands wait for Winamp to start (default: the window
    // blocks for that long). For tests.
    static void SetWait(std::function<void(int ms)> wait);

private:
    bool PlayerWindowExists(int kind) const;
    void RunPlayer(const QString &parameters);
    void PlayAlbum();
    void AddAlbum();
    void SendRated(int threshold, bool add);
    void AfterAlbumSent();
    QStringList ListedPaths() const;

    TFrameHost &host_;
    QMenu *recentMenu_ = nullptr;
};
