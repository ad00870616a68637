#pragma once

#include "app/LinuxPlayers.h"
#include "app/Player.h"

#include <QDBusConnection>
#include <memory>

class TMprisClient;

// A player of a Linux desktop: files go in one launch of its program, every
// path its own argument in the listed order (no shell between); transport
// goes over MPRIS2 to its name on the session bus, and it counts as running
// while that name is there.
//
// The desktop's handler of audio files is the program its desktop entry
// names (asked at every launch, so a change of the desktop's choice is
// followed), with the entry's arguments; without one, xdg-open (the path
// given) with one file. A program that takes one file a launch is given
// several as one playlist file.
class TLinuxPlayer : public TPlayer {
    Q_OBJECT

public:
    // kind: an entry of LinuxPlayers::Table(); path: its program (the
    // setting PlayerPath).
    TLinuxPlayer(int32_t kind, const QString &path, const QDBusConnection &bus);
    ~TLinuxPlayer() override;

    QString Name() const override { return entry_.Name; }
    bool Chosen() const override { return true; }
    bool CanAdd() const override { return entry_.AddArguments.has_value(); }

    void Start() override;
    void PlayFiles(const QStringList &paths, TFiles files) override;
    void AddFiles(const QStringList &paths, TFiles files) override;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Previous() override;
    void Next() override;
    // Brings the running player forward (MPRIS2 Raise), or starts it.
    void Configure() override;

    bool Running() const override;

    // The name on the bus the player is watched at.
    QString BusName() const;

    // Where several files for a one-file program are written.
    static QString PlaylistFilePath();

private:
    // The program and arguments of the desktop's handler for the files, or
    // nullopt when the desktop names none.
    std::optional<std::pair<QString, QStringList>> DesktopLaunch(const QStringList &paths);
    QStringList OneFileFor(const QStringList &paths);
    void Launch(const QString &program, const QStringList &arguments);
    void Watch(const QString &busName);

    const LinuxPlayers::TEntry &entry_;
    QString path_;
    QDBusConnection bus_;
    std::unique_ptr<TMprisClient> mpris_;
};
