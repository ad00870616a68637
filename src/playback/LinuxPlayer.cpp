/*
 * Runs a Linux desktop player. Launches go through Launch, which resolves a bare program name on
 * the PATH and starts it detached, while transport and raise go through the MPRIS client in
 * mpris_. Watch replaces that client whenever the bus name to follow changes, and reports the drop
 * in running state. For the system-default kind the name comes from the desktop's audio handler,
 * looked up after construction and again at each desktop launch. Several files for a one-file
 * program are first written into one playlist file.
 */
#include "playback/LinuxPlayer.h"

#include "platform/Error.h"
#include "playback/MprisClient.h"
#include "playback/PlayerModel.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The kind must be in LinuxPlayers' table; only the assertion checks it.
const LinuxPlayers::TEntry &EntryOf(int32_t kind)
{
    const LinuxPlayers::TEntry *entry = LinuxPlayers::Find(kind);
    Q_ASSERT(entry);
    return *entry;
}

// The bus name of the desktop's handler: that of the table's player with
// the same program, if any.
QString HandlerBusName(const std::optional<LinuxPlayers::TDesktopProgram> &handler)
{
    // No handler, or a handler program that no table entry uses, gives an empty name, which the
    // client treats as never present.
    if (!handler)
        return {};
    const LinuxPlayers::TEntry *entry = LinuxPlayers::FindByExecutable(handler->Program);
    return entry ? entry->BusName : QString();
}

} // namespace

TLinuxPlayer::TLinuxPlayer(int32_t kind, const QString &path, const QDBusConnection &bus)
    : entry_(EntryOf(kind)), path_(path), bus_(bus)
{
    // A listed player is watched at its own fixed bus name.
    if (entry_.Kind != PlayerSystemDefault) {
        Watch(entry_.BusName);
        return;
    }
    // Which player the desktop's handler is takes a look at the desktop's
    // settings: once the event loop runs, not while a command's rule asks.
    Watch(QString());
    // A zero-delay timer defers the look-up until the event loop runs.
    QTimer::singleShot(0, this, [this] { Watch(HandlerBusName(LinuxPlayers::CurrentLookup().DesktopAudioHandler())); });
}

TLinuxPlayer::~TLinuxPlayer() = default;

void TLinuxPlayer::Watch(const QString &busName)
{
    // With the same name, the existing client and its presence are kept.
    if (mpris_ && mpris_->BusName() == busName)
        return;
    // Presence is read before replacing the client. The new client has no names until the bus
    // answers, so a running player reads as stopped meanwhile, and RunningChanged(false) reports
    // that.
    const bool was = Running();
    mpris_ = std::make_unique<TMprisClient>(busName, bus_);
    connect(mpris_.get(), &TMprisClient::PresentChanged, this, &TPlayer::RunningChanged);
    if (was)
        emit RunningChanged(false);
}

QString TLinuxPlayer::BusName() const
{
    return mpris_ ? mpris_->BusName() : QString();
}

bool TLinuxPlayer::Running() const
{
    return mpris_ && mpris_->Present();
}

QString TLinuxPlayer::PlaylistFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Tonaris/odtwarzane.m3u8");
}

QStringList TLinuxPlayer::OneFileFor(const QStringList &paths)
{
    // Zero or one path passes through unchanged.
    if (paths.size() <= 1)
        return paths;
    const QString path = PlaylistFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the playlist only on commit, so a failed
    // write leaves the old playlist in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(LinuxPlayers::PlaylistText(paths)) < 0 || !file.commit())
        throw TError(QStringLiteral("Unable to write to ") + path);
    return {path};
}

std::optional<std::pair<QString, QStringList>> TLinuxPlayer::DesktopLaunch(const QStringList &paths)
{
    const std::optional<LinuxPlayers::TDesktopProgram> handler = LinuxPlayers::CurrentLookup().DesktopAudioHandler();
    // The watched name follows the handler at each launch, and becomes empty when there is none.
    Watch(HandlerBusName(handler));
    if (!handler)
        return std::nullopt;
    // Example: three paths for a handler that takes one file become the single playlist path.
    const QStringList files = LinuxPlayers::TakesSeveralFiles(*handler) ? paths : OneFileFor(paths);
    return std::make_pair(handler->Program, LinuxPlayers::DesktopArguments(*handler, files));
}

void TLinuxPlayer::Launch(const QString &program, const QStringList &arguments)
{
    using PlayerModel::TLaunchFailure;
    if (program.isEmpty())
        throw TError(PlayerModel::LaunchFailedText(entry_.Name, program, TLaunchFailure::NoPath));
    // A bare name (a desktop entry's) is looked for on the PATH.
    const QString file = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || !info.isExecutable())
        throw TError(PlayerModel::LaunchFailedText(entry_.Name, program, TLaunchFailure::NotAProgram));
    QProcess process;
    process.setProgram(file);
    process.setArguments(arguments);
    // The player reads nothing from this program's standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    // The started player outlives this program; no handle to it is kept.
    if (!process.startDetached())
        throw TError(PlayerModel::LaunchFailedText(entry_.Name, program, TLaunchFailure::Refused));
}

void TLinuxPlayer::Start()
{
    if (entry_.Kind == PlayerSystemDefault) {
        // With no files, the desktop handler is just started.
        const auto launch = DesktopLaunch({});
        if (!launch)
            throw TError(
                PlayerModel::LaunchFailedText(entry_.Name, path_, PlayerModel::TLaunchFailure::NoDesktopPlayer));
        Launch(launch->first, launch->second);
        return;
    }
    Launch(path_, {});
}

void TLinuxPlayer::PlayFiles(const QStringList &paths, TFiles)
{
    if (entry_.Kind == PlayerSystemDefault) {
        if (const auto launch = DesktopLaunch(paths))
            Launch(launch->first, launch->second);
        else
            Launch(path_, OneFileFor(paths)); // xdg-open takes one file
        return;
    }
    Launch(path_, LinuxPlayers::PlayArguments(entry_, paths));
}

void TLinuxPlayer::AddFiles(const QStringList &paths, TFiles)
{
    // Kinds with no add arguments do nothing.
    const std::optional<QStringList> arguments = LinuxPlayers::AddArguments(entry_, paths);
    if (arguments)
        Launch(path_, *arguments);
}

void TLinuxPlayer::Play()
{
    // mpris_ is set in the constructor and only ever replaced, so it is not null here. Without a
    // present name, the command is not sent.
    mpris_->PlayerCommand(QStringLiteral("Play"));
}

void TLinuxPlayer::Pause()
{
    mpris_->PlayerCommand(QStringLiteral("Pause"));
}

void TLinuxPlayer::Stop()
{
    mpris_->PlayerCommand(QStringLiteral("Stop"));
}

void TLinuxPlayer::Previous()
{
    mpris_->PlayerCommand(QStringLiteral("Previous"));
}

void TLinuxPlayer::Next()
{
    mpris_->PlayerCommand(QStringLiteral("Next"));
}

void TLinuxPlayer::Configure()
{
    // When no present name can be raised, the player is started instead.
    if (!mpris_->Raise())
        Start();
}
