/*
 * Stateless helpers behind the player commands: they sort player kinds into the three Windows
 * constants and the Linux players' table, build the names and failure messages shown to the user,
 * quote paths for a Windows command line, and list the steps an album command runs. PlayAlbumSteps
 * and AddAlbumSteps share the Winamp start prefix from StartWinamp, and both quote every path with
 * Quoted. RatedRows selects the rows for the rated commands. The only shared data is the constant
 * hint that ends each message.
 */
#include "playback/PlayerModel.h"

#include "app/LinuxPlayers.h"

namespace PlayerKind {

bool IsLinuxPlayer(int kind)
{
    // A kind counts as a Linux player only when the table has an entry for it.
    return LinuxPlayers::Find(kind) != nullptr;
}

bool CanAdd(int kind)
{
    // A Linux player can add only if its entry defines add arguments. Among the Windows kinds only
    // foobar2000 and Winamp qualify, so Media Player never adds.
    if (const LinuxPlayers::TEntry *entry = LinuxPlayers::Find(kind))
        return entry->AddArguments.has_value();
    return kind == Foobar2000 || kind == Winamp;
}

} // namespace PlayerKind

namespace PlayerModel {

namespace {

const QString ChooseHint = QStringLiteral("Wybierz odtwarzacz i wskaż jego program w oknie „Opcje programu”, "
                                          "na stronie „Odtwarzacz”.");

} // namespace

QString PlayerName(int kind)
{
    switch (kind) {
    case PlayerKind::Foobar2000:
        return QStringLiteral("foobar2000");
    case PlayerKind::MediaPlayer:
        return QStringLiteral("Windows Media Player");
    case PlayerKind::Winamp:
        return QStringLiteral("WinAmp");
    default:
        break;
    }
    // Kinds outside the three Windows cases take their name from the Linux table; anything left,
    // including unknown values, reads as no player.
    if (const LinuxPlayers::TEntry *entry = LinuxPlayers::Find(kind))
        return entry->Name;
    return QStringLiteral("brak odtwarzacza");
}

QString LaunchFailedText(const QString &name, const QString &path, TLaunchFailure failure)
{
    QString text;
    switch (failure) {
    case TLaunchFailure::NoPath:
        text = QStringLiteral("Nie można uruchomić odtwarzacza „%1”: nie podano ścieżki dostępu do jego programu.")
                   .arg(name);
        break;
    case TLaunchFailure::NotAProgram:
        text = QStringLiteral("Nie można uruchomić odtwarzacza „%1”: plik „%2” nie istnieje lub nie jest programem.")
                   .arg(name, path);
        break;
    case TLaunchFailure::Refused:
        text = QStringLiteral("Nie udało się uruchomić odtwarzacza „%1” (%2).").arg(name, path);
        break;
    case TLaunchFailure::NoDesktopPlayer:
        text = QStringLiteral("Nie można uruchomić odtwarzacza „%1”: pulpit nie wskazuje programu do odtwarzania "
                              "plików dźwiękowych.")
                   .arg(name);
        break;
    }
    // Every failure message ends, after a blank line, with the same hint on where to choose a
    // player.
    return text + QStringLiteral("\n\n") + ChooseHint;
}

QString NoPlayerText()
{
    return QStringLiteral("Nie wybrano odtwarzacza.\n\n") + ChooseHint;
}

QString Quoted(const QString &path)
{
    QString text = QStringLiteral("\"");
    int backslashes = 0;
    for (QChar c : path) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
        } else if (c == QLatin1Char('"')) {
            text += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        text += c;
    }
    text += QString(backslashes, QLatin1Char('\\'));
    text += QLatin1Char('"');
    return text;
}

namespace {

void StartWinamp(QList<TPlayerStep> &steps, int kind, bool winampRunning)
{
    // Only a Winamp that is not running gets the prefix: a Run without parameters, then a Wait of
    // WinampStartMs.
    if (kind == PlayerKind::Winamp && !winampRunning) {
        steps.append({TPlayerStep::Run, {}, 0});
        steps.append({TPlayerStep::Wait, {}, WinampStartMs});
    }
}

} // namespace

QList<TPlayerStep> PlayAlbumSteps(int kind, const QStringList &paths, bool winampRunning)
{
    QList<TPlayerStep> steps;
    // A kind that is no player yields an empty list, so the caller runs nothing.
    if (!PlayerKind::IsPlayer(kind))
        return steps;
    StartWinamp(steps, kind, winampRunning);
    // Media Player gets one Run whose text holds every quoted path, each with a leading blank; two
    // paths a and b give ` "a" "b"`.
    if (kind == PlayerKind::MediaPlayer) {
        QString parameters;
        for (const QString &path : paths)
            parameters += QLatin1Char(' ') + Quoted(path);
        steps.append({TPlayerStep::Run, parameters, 0});
    } else {
        // foobar2000, Winamp and any Linux kind that passes IsPlayer get one Run per path.
        for (const QString &path : paths)
            steps.append({TPlayerStep::Run, Quoted(path), 0});
    }
    return steps;
}

QList<TPlayerStep> AddAlbumSteps(int kind, const QStringList &paths, bool winampRunning)
{
    QList<TPlayerStep> steps;
    if (!PlayerKind::CanAdd(kind))
        return steps;
    StartWinamp(steps, kind, winampRunning);
    // After the optional Winamp prefix, a Run without parameters always comes first, then one
    // "/add" Run per path. A running Winamp with two paths gives three steps.
    steps.append({TPlayerStep::Run, {}, 0});
    for (const QString &path : paths)
        steps.append({TPlayerStep::Run, QStringLiteral("/add ") + Quoted(path), 0});
    return steps;
}

QList<int> RatedRows(const QList<int> &rankings, int threshold)
{
    QList<int> rows;
    for (int row = 0; row < rankings.size(); ++row) {
        // The > 0 test keeps unranked rows out even with a threshold of 0 or below. For example,
        // rankings {0, 50} with threshold 0 give only row 1.
        if (rankings[row] > 0 && rankings[row] >= threshold)
            rows.append(row);
    }
    return rows;
}

} // namespace PlayerModel
