#pragma once

#include "app/Player.h"

#include "Bin.h"

#include <functional>

// foobar2000, Windows Media Player and Winamp through the companion
// library: its exports for the chosen tracks, transport and set-up; the
// album commands run the player's program through the library's backend
// themselves, one launch after another as PlayerModel lists them (each
// launch returns before the next starts, so the player gets the tracks in
// order). Running while the player's main window exists.
class TBinPlayer : public TPlayer {
    Q_OBJECT

public:
    // owner: the window the shell's messages belong to.
    TBinPlayer(int32_t kind, const QString &path, std::function<TWindowHandle()> owner);

    QString Name() const override;
    bool Chosen() const override { return true; }
    bool CanAdd() const override;

    void Start() override;
    void PlayFiles(const QStringList &paths, TFiles files) override;
    void AddFiles(const QStringList &paths, TFiles files) override;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Previous() override;
    void Next() override;
    void Configure() override;

    // Looks for the player's window (a window look-up, no bus).
    bool Running() const override;

    // How the album commands wait for Winamp to start (default: the window
    // blocks for that long). For tests.
    static void SetWait(std::function<void(int ms)> wait);

private:
    // Throws the message of a player whose program cannot be started.
    void CheckProgram() const;
    void Run(const QString &parameters);

    int32_t kind_;
    QString path_;
    std::function<TWindowHandle()> owner_;
};
