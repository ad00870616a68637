/*
 * Knows the Linux media players the program can hand tracks to, and builds their command lines.
 * Table holds one entry per player kind with its play and add arguments and MPRIS bus name;
 * PlayArguments and AddArguments append absolute paths to those arguments. For the system default,
 * xdg-mime is asked for the desktop's handler of audio/mpeg. Its desktop file is read, Exec is
 * split into arguments, and DesktopArguments expands the field codes. Finding programs goes
 * through a TLookup, the system's one unless SetLookup installed another, and Detect and
 * FirstChoice use whichever is current.
 */
#include "app/LinuxPlayers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

namespace LinuxPlayers {

namespace {

const QString MprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

TEntry Entry(int32_t kind, const char *name, const char *executable, QStringList play, std::optional<QStringList> add,
             const char *busName, TFileArguments files = TFileArguments::InOrder)
{
    TEntry entry;
    entry.Kind = kind;
    entry.Name = QString::fromUtf8(name);
    entry.Executable = QString::fromUtf8(executable);
    entry.PlayArguments = std::move(play);
    entry.AddArguments = std::move(add);
    entry.Files = files;
    // An empty bus name gives no MPRIS name, as for the system default entry.
    entry.BusName = *busName ? MprisPrefix + QString::fromUtf8(busName) : QString();
    return entry;
}

// No fixed arguments: the files alone follow the program.
const QStringList None;

std::optional<TLookup> &InstalledLookup()
{
    // Function-local static; while empty, CurrentLookup falls back to SystemLookup.
    static std::optional<TLookup> lookup;
    return lookup;
}

QString Absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

QStringList AbsolutePaths(const QStringList &paths)
{
    QStringList absolute;
    absolute.reserve(paths.size());
    for (const QString &path : paths)
        absolute << Absolute(path);
    return absolute;
}

QString FileUrl(const QString &path)
{
    return QUrl::fromLocalFile(Absolute(path)).toString(QUrl::FullyEncoded);
}

// The string escapes of a desktop file's value: \s \n \t \r \\. Any other
// backslash stays for the Exec rules.
QString UnescapeValue(const QString &value)
{
    // A trailing lone backslash is kept, and an unknown escape keeps both characters: "a\sb"
    // becomes "a b", while "\$" stays "\$" for SplitExec.
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case 's':
            text += QLatin1Char(' ');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case '\\':
            text += QLatin1Char('\\');
            break;
        default:
            text += c;
            text += next;
            break;
        }
        // Skips the escaped character already consumed.
        ++i;
    }
    return text;
}

std::optional<TDesktopProgram> SystemDesktopAudioHandler()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess query;
    query.setProgram(xdgMime);
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("audio/mpeg")});
    // Input from the null device, so the child cannot wait on stdin.
    query.setStandardInputFile(QProcess::nullDevice());
    query.start();
    // At most 5 seconds; on timeout the process is killed and given 1 more second to end.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    // Only the first id of a semicolon list counts: "a.desktop;b.desktop" gives "a.desktop". An id
    // with a slash is refused, so the lookup stays inside the application folders.
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed().section(QLatin1Char(';'), 0, 0);
    if (query.exitCode() != 0 || id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (file.isEmpty())
        return std::nullopt;
    return ReadDesktopFile(file);
}

} // namespace

// Order matters: FirstChoice takes the first entry found after the system default.
const std::vector<TEntry> &Table()
{
    // kind, name on the options page, program, arguments that play, that
    // add (none: cannot add), MPRIS2 name after "org.mpris.MediaPlayer2."
    static const std::vector<TEntry> table = {
        Entry(PlayerSystemDefault, "domyślny odtwarzacz systemu", "xdg-open", None, std::nullopt, "",
              TFileArguments::OneFile),
        Entry(PlayerAudacious, "Audacious", "audacious", None, QStringList{"--enqueue"}, "audacious"),
        Entry(PlayerVlc, "VLC", "vlc", {"--one-instance", "--no-playlist-enqueue"},
              QStringList{"--one-instance", "--playlist-enqueue"}, "vlc"),
        Entry(PlayerStrawberry, "Strawberry", "strawberry", {"--load", "--play"}, QStringList{"--append"},
              "strawberry"),
        Entry(PlayerClementine, "Clementine", "clementine", {"--load", "--play"}, QStringList{"--append"},
              "clementine"),
        Entry(PlayerQmmp, "Qmmp", "qmmp", None, QStringList{"--enqueue"}, "qmmp"),
        Entry(PlayerDeadbeef, "DeaDBeeF", "deadbeef", None, QStringList{"--queue"}, "DeaDBeeF"),
        Entry(PlayerElisa, "Elisa", "elisa", None, std::nullopt, "elisa"),
        Entry(PlayerRhythmbox, "Rhythmbox", "rhythmbox", None, std::nullopt, "rhythmbox"),
        // A window of its own, as when the desktop starts it for a file.
        Entry(PlayerMpv, "mpv", "mpv", {"--player-operation-mode=pseudo-gui"}, std::nullopt, "mpv"),
    };
    return table;
}

const TEntry *Find(int32_t kind)
{
    for (const TEntry &entry : Table()) {
        if (entry.Kind == kind)
            return &entry;
    }
    return nullptr;
}

const TEntry *FindByExecutable(const QString &program)
{
    // Only the file name is compared, so "/usr/bin/vlc" matches "vlc". The system default is
    // excluded, so xdg-open never matches.
    const QString name = QFileInfo(program).fileName();
    for (const TEntry &entry : Table()) {
        if (entry.Kind != PlayerSystemDefault && entry.Executable == name)
            return &entry;
    }
    return nullptr;
}

QStringList PlayArguments(const TEntry &entry, const QStringList &paths)
{
    // Fixed arguments first, then the files, e.g. VLC gets "--one-instance --no-playlist-enqueue
    // /abs/a.mp3".
    return entry.PlayArguments + AbsolutePaths(paths);
}

std::optional<QStringList> AddArguments(const TEntry &entry, const QStringList &paths)
{
    // Without add arguments the player cannot add to its list, and nullopt says so.
    if (!entry.AddArguments)
        return std::nullopt;
    return *entry.AddArguments + AbsolutePaths(paths);
}

QStringList SplitExec(const QString &exec)
{
    // The string escapes are undone first; the quoting rules below then apply to the result.
    const QString line = UnescapeValue(exec);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Inside quotes a backslash escapes only " ` $ and backslash; before any other character
        // it is kept. So "a\$b" in quotes gives a$b.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < line.size() &&
                       QStringLiteral("\"`$\\").contains(line.at(i + 1))) {
                current += line.at(++i);
            } else {
                current += c;
            }
            continue;
        }
        // Whitespace ends an argument. An empty pair of quotes still gives an empty argument,
        // because the quote set inArgument.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            current += line.at(++i);
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote gives an empty list, which ReadDesktopFile treats as no program.
    if (quoted)
        return {};
    if (inArgument)
        arguments << current;
    return arguments;
}

std::optional<TDesktopProgram> ReadDesktopFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool inEntry = false;
    TDesktopProgram program;
    program.DesktopFile = path;
    QString exec;
    bool hidden = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Only keys inside the [Desktop Entry] group count; any later group header ends it.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys are compared exactly, so localized keys such as Name[pl] are skipped, and a later
        // duplicate overrides an earlier one. Exec is unescaped later, by SplitExec.
        if (key == QLatin1String("Exec"))
            exec = value;
        else if (key == QLatin1String("Name"))
            program.Name = UnescapeValue(value);
        else if (key == QLatin1String("Icon"))
            program.Icon = UnescapeValue(value);
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    const QStringList split = SplitExec(exec);
    // Hidden=true, a missing Exec or one that cannot be split means no program.
    if (hidden || split.isEmpty())
        return std::nullopt;
    program.Program = split.first();
    program.Arguments = split.mid(1);
    return program;
}

bool TakesSeveralFiles(const TDesktopProgram &program)
{
    // %F or %U means many files, and %f or %u means one. No file code at all also means many,
    // because DesktopArguments then appends every path.
    bool anyCode = false;
    for (const QString &argument : program.Arguments) {
        if (argument == QLatin1String("%F") || argument == QLatin1String("%U"))
            return true;
        if (argument.contains(QLatin1String("%f")) || argument.contains(QLatin1String("%u")))
            anyCode = true;
    }
    return !anyCode;
}

QStringList DesktopArguments(const TDesktopProgram &program, const QStringList &paths)
{
    QStringList arguments;
    bool filesGiven = false;
    for (const QString &argument : program.Arguments) {
        if (argument == QLatin1String("%F")) {
            // A whole-argument %F gives each absolute path as its own argument.
            arguments << AbsolutePaths(paths);
            filesGiven = true;
            continue;
        }
        if (argument == QLatin1String("%U")) {
            for (const QString &path : paths)
                arguments << FileUrl(path);
            filesGiven = true;
            continue;
        }
        if (argument == QLatin1String("%i")) {
            // %i gives two arguments, or none when there is no icon.
            if (!program.Icon.isEmpty())
                arguments << QStringLiteral("--icon") << program.Icon;
            continue;
        }
        // Codes inside an argument: one file, the name, the entry, a percent
        // sign; the deprecated ones are dropped, and so is an argument of
        // codes alone that gave nothing (a file code without a file).
        QString text;
        bool codes = false;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            const QChar c = argument.at(i);
            if (c != QLatin1Char('%') || i + 1 == argument.size()) {
                text += c;
                continue;
            }
            codes = true;
            const QChar code = argument.at(++i);
            switch (code.unicode()) {
            case 'f':
            case 'u':
                filesGiven = true;
                // A one-file code takes only the first path; with no paths it adds nothing.
                if (!paths.isEmpty())
                    text += code == QLatin1Char('f') ? Absolute(paths.first()) : FileUrl(paths.first());
                break;
            case 'c':
                text += program.Name;
                break;
            case 'k':
                text += program.DesktopFile;
                break;
            case '%':
                text += QLatin1Char('%');
                break;
            // An unknown code is dropped together with its percent sign.
            default: // d D n N v m: deprecated; anything else is not a code
                break;
            }
        }
        // "--file=%f" with no paths still gives "--file=", but a lone "%f" with no paths is
        // dropped.
        if (!text.isEmpty() || !codes)
            arguments << text;
    }
    // No file code anywhere: the paths go at the end.
    if (!filesGiven)
        arguments << AbsolutePaths(paths);
    return arguments;
}

QByteArray PlaylistText(const QStringList &paths)
{
    // An M3U list: the header, then one absolute UTF-8 path per line.
    QByteArray text = "#EXTM3U\n";
    for (const QString &path : paths)
        text += Absolute(path).toUtf8() + '\n';
    return text;
}

TLookup SystemLookup()
{
    TLookup lookup;
#ifdef Q_OS_LINUX
    // On Linux, executables are found on the PATH and the handler is asked of xdg-mime; elsewhere
    // nothing is ever found.
    lookup.FindExecutable = [](const QString &executable) { return QStandardPaths::findExecutable(executable); };
    lookup.DesktopAudioHandler = &SystemDesktopAudioHandler;
#else
    lookup.FindExecutable = [](const QString &) { return QString(); };
    lookup.DesktopAudioHandler = [] { return std::optional<TDesktopProgram>(); };
#endif
    return lookup;
}

TLookup CurrentLookup()
{
    // Returns a copy of the installed lookup, or a fresh system one.
    return InstalledLookup() ? *InstalledLookup() : SystemLookup();
}

void SetLookup(std::optional<TLookup> lookup)
{
    // nullopt brings back the system lookup.
    InstalledLookup() = std::move(lookup);
}

QMap<int32_t, QString> Detect(const TLookup &lookup)
{
    QMap<int32_t, QString> found;
    for (const TEntry &entry : Table()) {
        // Keyed by kind, with the found path; missing players are left out, and the system default
        // is in it when xdg-open is found.
        const QString path = lookup.FindExecutable(entry.Executable);
        if (!path.isEmpty())
            found.insert(entry.Kind, path);
    }
    return found;
}

int32_t FirstChoice(const TLookup &lookup, const QMap<int32_t, QString> &found)
{
    // Asking for the desktop handler runs xdg-mime on each call. When there is a handler, the
    // system default comes first; otherwise the first table player found is chosen, and PlayerNone
    // when there is none.
    if (lookup.DesktopAudioHandler())
        return PlayerSystemDefault;
    for (const TEntry &entry : Table()) {
        if (entry.Kind != PlayerSystemDefault && found.contains(entry.Kind))
            return entry.Kind;
    }
    return PlayerNone;
}

} // namespace LinuxPlayers
