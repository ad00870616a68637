/*
 * Drives a player through the companion library. Track lists go one file per call to gPlaySong or
 * gAddSong, album lists become PlayerModel's steps of launches and waits, and transport calls pass
 * the kind straight to the library. Launches check the program path first and report failures by
 * throwing TError with PlayerModel's message. Waits go through a file-static override so tests can
 * skip the sleep.
 */
#include "playback/BinPlayer.h"

#include "BinBackend.h"
#include "platform/Error.h"
#include "playback/PlayerModel.h"

#include <QFileInfo>
#include <QThread>

namespace {

// Shared by every TBinPlayer; empty means a real sleep.
std::function<void(int)> waitOverride;

void Wait(int ms)
{
    if (waitOverride)
        waitOverride(ms);
    else
        QThread::msleep(ulong(ms));
}

// Paths are handed to the library as UTF-8 bytes.
QByteArray Narrow(const QString &text)
{
    return text.toUtf8();
}

} // namespace

void TBinPlayer::SetWait(std::function<void(int)> wait)
{
    waitOverride = std::move(wait);
}

TBinPlayer::TBinPlayer(int32_t kind, const QString &path, std::function<TWindowHandle()> owner)
    : kind_(kind), path_(path), owner_(std::move(owner))
{}

QString TBinPlayer::Name() const
{
    return PlayerModel::PlayerName(kind_);
}

bool TBinPlayer::CanAdd() const
{
    return PlayerKind::CanAdd(kind_);
}

bool TBinPlayer::Running() const
{
    const QString windowClass = Bin::PlayerWindowClass(kind_);
    // A kind without a window class never counts as running.
    return !windowClass.isEmpty() && BinBackend().FindTopLevelWindow(windowClass) != 0;
}

void TBinPlayer::CheckProgram() const
{
    using PlayerModel::TLaunchFailure;
    if (path_.isEmpty())
        throw TError(PlayerModel::LaunchFailedText(Name(), path_, TLaunchFailure::NoPath));
    const QFileInfo info(path_);
    // A missing file, a folder or a file without execute permission all count as not a program.
    if (!info.isFile() || !info.isExecutable())
        throw TError(PlayerModel::LaunchFailedText(Name(), path_, TLaunchFailure::NotAProgram));
}

void TBinPlayer::Run(const QString &parameters)
{
    CheckProgram();
    // A false return from the backend's Execute becomes the Refused message.
    if (!BinBackend().Execute(owner_(), QStringLiteral("Open"), path_, parameters, QString(), Bin::ShowNormal))
        throw TError(PlayerModel::LaunchFailedText(Name(), path_, PlayerModel::TLaunchFailure::Refused));
}

void TBinPlayer::Start()
{
    Run({});
}

void TBinPlayer::PlayFiles(const QStringList &paths, TFiles files)
{
    CheckProgram();
    if (files == TFiles::Tracks) {
        const QByteArray player = Narrow(path_);
        for (const QString &path : paths)
            gPlaySong(owner_(), player.constData(), "", Narrow(path).constData(), kind_);
        return;
    }
    // Only Winamp's steps depend on whether it already runs; for other kinds the window look-up is
    // skipped.
    const bool winampRunning = kind_ == PlayerKind::Winamp && Running();
    for (const TPlayerStep &step : PlayerModel::PlayAlbumSteps(kind_, paths, winampRunning)) {
        // Steps run strictly in order: a wait blocks this thread for step.Ms milliseconds before
        // the next launch.
        if (step.Kind == TPlayerStep::Wait)
            Wait(step.Ms);
        else
            Run(step.Parameters);
    }
}

void TBinPlayer::AddFiles(const QStringList &paths, TFiles files)
{
    // A player that cannot add ignores the request before its program is even checked.
    if (!CanAdd())
        return;
    CheckProgram();
    if (files == TFiles::Tracks) {
        const QByteArray player = Narrow(path_);
        for (const QString &path : paths)
            gAddSong(owner_(), player.constData(), "", Narrow(path).constData(), kind_);
        return;
    }
    const bool winampRunning = kind_ == PlayerKind::Winamp && Running();
    for (const TPlayerStep &step : PlayerModel::AddAlbumSteps(kind_, paths, winampRunning)) {
        if (step.Kind == TPlayerStep::Wait)
            Wait(step.Ms);
        else
            Run(step.Parameters);
    }
}

void TBinPlayer::Play()
{
    gPlay(kind_);
}

void TBinPlayer::Pause()
{
    gPause(kind_);
}

void TBinPlayer::Stop()
{
    gStop(kind_);
}

void TBinPlayer::Previous()
{
    gPrev(kind_);
}

void TBinPlayer::Next()
{
    gNext(kind_);
}

void TBinPlayer::Configure()
{
    // foobar2000's set-up is its program run with "/config".
    if (kind_ == PlayerKind::Foobar2000)
        CheckProgram();
    // Only foobar2000 has its program checked first; other kinds pass the path to gConfig
    // unchecked.
    gConfig(owner_(), Narrow(path_).constData(), kind_);
}
