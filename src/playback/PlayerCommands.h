#pragma once

#include "app/Player.h"
#include "commands/CommandSet.h"

#include <QDBusConnection>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class TFrameHost;

// The external player: starting it, sending the album, the rated tracks
// and the selected track, the transport commands, the player's set-up, and
// the recently played albums the album commands feed.
//
// The commands speak to the chosen player through its TPlayer backend: the
// Windows players through the companion library (BinPlayer.h), the players
// of a Linux desktop by their command line and MPRIS2 (LinuxPlayer.h), and
// none, whose commands say how to choose a player. A launch that fails ends
// its command with the backend's message, before any play count or recent
// album changes.
class TPlayerCommands : public TCommandSet {
public:
    explicit TPlayerCommands(TFrameHost &host);
    ~TPlayerCommands() override;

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
    // The bus the Linux players are reached on (default: the session bus).
    // For tests.
    static void SetBus(std::optional<QDBusConnection> bus);

    // The backend of the chosen player (the settings Player and
    // PlayerPath), made again when they change.
    TPlayer &Player();

private:
    void PlayAlbum();
    void AddAlbum();
    void SendSelected(bool add);
    void SendRated(int threshold, bool add);
    void AfterAlbumSent();
    // A double click on a track row: "Odtwórz zaznaczony", or what to do
    // when no player is chosen.
    void RowDoubleClicked();
    // Throws the explanation when no player is chosen.
    TPlayer &ChosenPlayer();

    TFrameHost &host_;
    QMenu *recentMenu_ = nullptr;
    std::unique_ptr<TPlayer> player_;
    int32_t playerKind_ = -1;
    QString playerPath_;
};
