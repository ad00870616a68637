#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The external player the playback commands drive, behind one set of verbs.
// Each kind of player has a backend: the Windows players through the
// companion library, the players of a Linux desktop by their command line
// and MPRIS2 on the session bus, and none for "brak odtwarzacza".
//
// The verbs that start a program (Start, PlayFiles, AddFiles, Configure when
// it starts the player) return once the program took the files, and throw
// TError with a Polish message naming the program when it cannot be started
// (no path, not a program, the launch refused), so a caller changes nothing
// after a failed launch. Without a player they throw the message that says
// how to choose one. Transport verbs do nothing while the player is not
// running.
class TPlayer : public QObject {
    Q_OBJECT

public:
    // What the files of PlayFiles and AddFiles are: the listed album (every
    // listed track) or tracks chosen among them (the selected one, the
    // rated ones). The Windows players take the two differently.
    enum class TFiles { Album, Tracks };

    ~TPlayer() override = default;

    // The player's name as the options page shows it.
    virtual QString Name() const = 0;
    // Whether there is a player at all.
    virtual bool Chosen() const = 0;
    // Whether it can add files to its playlist (without it, "Dodaj" is
    // disabled).
    virtual bool CanAdd() const = 0;

    // Starts the player without files.
    virtual void Start() = 0;
    // Hands every file (full paths, in the listed order) to the player:
    // they replace what it plays, and the first one plays.
    virtual void PlayFiles(const QStringList &paths, TFiles files) = 0;
    // Appends every file to the player's playlist, in order.
    virtual void AddFiles(const QStringList &paths, TFiles files) = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Previous() = 0;
    virtual void Next() = 0;
    // The player's own set-up, or its window brought forward; starts the
    // player when that is all it offers.
    virtual void Configure() = 0;

    // Whether the player is running and takes the transport verbs. Read
    // from memory: a backend that learns it from outside keeps it up to date
    // and announces changes with RunningChanged.
    virtual bool Running() const = 0;

signals:
    void RunningChanged(bool running);
};
