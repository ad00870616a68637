// tonaris-cli playlist list|show|add|remove: the playlists of the playlist
// folder, listed and changed as the playlist commands do.
#include "app/Application.h"
#include "catalog/PlaylistFile.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/Listing.h"
#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "cli/TerminalQuestion.h"
#include "platform/Error.h"
#include "playback/PlaylistModel.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The usage lines for the four verbs. Only the first line omits the program name.
const QString Usage = QStringLiteral("playlist list\n"
                                     "       tonaris-cli playlist show NAZWA\n"
                                     "       tonaris-cli playlist add NAZWA PLIK\n"
                                     "       tonaris-cli playlist remove NAZWA PLIK");

// The "playlist" command. Run checks the verb and argument count, sets json_, and then calls List,
// Show, Add or Remove. json_ is the only state kept between these methods.
class TPlaylistCommand : public TCliCommand {
public:
    QString Name() const override { return QStringLiteral("playlist"); }
    QString Arguments() const override { return QStringLiteral("list|show|add|remove ..."); }
    QString Summary() const override { return QStringLiteral("playlisty: lista, utwory, dodanie i usunięcie utworu"); }

    int Run(TCliContext &context, const QStringList &arguments, bool jsonBefore) override
    {
        TCommandLine line(
            Usage, QStringLiteral("list: playlisty z liczbą utworów. show: utwory playlisty, jak pokazuje je widok\n"
                                  "playlisty. add: dodaje utwór albumu biblioteki (playlista powstaje, gdy jej nie\n"
                                  "ma). remove: usuwa utwór z playlisty (pyta, chyba że --yes)."));
        line.AddFlag({QStringLiteral("y"), QStringLiteral("yes")}, QStringLiteral("„tak” na pytanie polecenia remove"));
        TTerminal &terminal = context.Terminal();
        // One to three positional arguments are allowed here. The exact count for each verb is
        // checked below.
        if (ParseOrHelp(line, arguments, 1, 3, terminal))
            return ExitCode::Ok;
        const QStringList &args = line.Arguments();
        const QString verb = args.first();
        // The expected counts include the verb itself: list 1, show 2 (NAME), add and remove 3
        // (NAME FILE). For example, "show a b" has 3 arguments against 2 expected and fails as too
        // many.
        const int expected = verb == QLatin1String("list")                                     ? 1
                             : verb == QLatin1String("show")                                   ? 2
                             : verb == QLatin1String("add") || verb == QLatin1String("remove") ? 3
                                                                                               : -1;
        if (expected < 0)
            throw TUsageError(QStringLiteral("nieznane polecenie playlist: ") + verb +
                              QStringLiteral(" (list, show, add, remove)"));
        if (args.size() != expected)
            throw TUsageError(args.size() < expected ? QStringLiteral("za mało argumentów")
                                                     : QStringLiteral("za dużo argumentów"));
        // Set before dispatch, because List, Show and Report read json_.
        json_ = jsonBefore || line.Json();
        TApplication &app = context.App();
        if (verb == QLatin1String("list"))
            List(app, terminal);
        else if (verb == QLatin1String("show"))
            Show(app, terminal, args[1]);
        else if (verb == QLatin1String("add"))
            Add(app, terminal, args[1], args[2]);
        else
            Remove(app, terminal, args[1], args[2], line.IsSet(QStringLiteral("yes")));
        return ExitCode::Ok;
    }

private:
    // The name of an existing playlist as its file spells it (letter case
    // ignored, as the playlist commands compare names).
    static QString ExistingName(const TApplication &app, const QString &name)
    {
        const QStringList names = ListPlaylistNames(app.Info().Path.PlaylistFolder);
        // An exact match is returned without checking that its file exists.
        if (names.contains(name))
            return name;
        // Otherwise the first listed name that matches with letter case ignored and whose file
        // exists is returned in the file's spelling. For example, asking for "Rock" when "rock" is
        // listed returns "rock".
        for (const QString &candidate : names)
            if (candidate.compare(name, Qt::CaseInsensitive) == 0 &&
                QFileInfo::exists(TPlaylistFile::PathOf(app.Info().Path.PlaylistFolder, candidate)))
                return candidate;
        throw TError(QStringLiteral("nie ma playlisty „") + name + QStringLiteral("”"));
    }

    static int TrackCount(const TApplication &app, const QString &name)
    {
        // Reads the playlist file and counts all its entries. List calls it once for each
        // playlist.
        return int(TPlaylistFile(TPlaylistFile::PathOf(app.Info().Path.PlaylistFolder, name)).ListAllEntries().size());
    }

    void List(TApplication &app, TTerminal &terminal) const
    {
        // Both the table and the JSON keep the order ListPlaylistNames gives.
        const QStringList names = ListPlaylistNames(app.Info().Path.PlaylistFolder);
        if (json_) {
            QJsonArray playlists;
            for (const QString &name : names)
                playlists.append(
                    QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("tracks"), TrackCount(app, name)}});
            terminal.PrintJson({{QStringLiteral("playlists"), playlists}});
            return;
        }
        QList<QStringList> rows;
        for (const QString &name : names)
            rows.append({name, QString::number(TrackCount(app, name))});
        const QString table = Listing::Table(rows);
        if (!table.isEmpty())
            terminal.Print(table.chopped(1));
        // The count line is printed even when there are no playlists.
        terminal.Print(QStringLiteral("Playlist: %1").arg(names.size()));
    }

    void Show(TApplication &app, TTerminal &terminal, const QString &asked) const
    {
        // The name is resolved first, so an unknown playlist fails before anything is loaded.
        const QString name = ExistingName(app, asked);
        TTerminalProgress progress(terminal);
        // After ListPlaylist, the rows come from app.Tracks() and the totals from app.Info().
        // entries is indexed by the same row number, so it must have an entry for every track row.
        const QList<TPlaylistEntry> entries = app.ListPlaylist(progress, name);
        const TTrackListing &tracks = app.Tracks();
        const TMarlowInfo &info = app.Info();
        // The total time text from app.TimeText, shared by both outputs.
        const QString length = app.TimeText(info.Album.AlbumTime);
        if (json_) {
            QJsonArray rows;
            for (int r = 0; r < tracks.RowCount(); ++r) {
                QJsonObject row = Listing::TrackJson(tracks.Row(r));
                const TPlaylistEntry &entry = entries[r];
                // Each JSON row gets the artist, year and album stored in the playlist entry.
                row.insert(QStringLiteral("entry"), QJsonObject{{QStringLiteral("artist"), entry.Artist},
                                                                {QStringLiteral("year"), entry.Year},
                                                                {QStringLiteral("album"), entry.Album}});
                rows.append(row);
            }
            terminal.PrintJson(
                {{QStringLiteral("name"), name},
                 {QStringLiteral("tracks"), rows},
                 {QStringLiteral("totals"), QJsonObject{{QStringLiteral("tracks"), info.Album.TrackCount},
                                                        {QStringLiteral("seconds"), info.Album.AlbumTime},
                                                        {QStringLiteral("length"), length}}}});
            return;
        }
        terminal.Print(QStringLiteral("Playlista: ") + name + QLatin1Char('\n'));
        // Shows full paths. Table's final newline plus the leading "\n" leave a blank line before
        // the totals.
        terminal.Print(Listing::TrackTable(tracks, true) +
                       QStringLiteral("\nUtworów: %1, czas trwania: %2").arg(info.Album.TrackCount).arg(length));
    }

    void Add(TApplication &app, TTerminal &terminal, const QString &name, const QString &path) const
    {
        // Add uses the name as given and does not require the playlist to exist yet.
        CheckPlaylistName(name);
        const Listing::TFileInFolder file = Listing::ExistingFile(path);
        TTerminalProgress progress(terminal);
        // Loads the album of the file's folder. A false result means that folder is not a library
        // album.
        if (!app.ListAlbumOfFolder(progress, file.Folder))
            throw TError(QStringLiteral("folder pliku nie jest albumem biblioteki: ") + file.Folder);
        // A negative row means the normalized path is not a track of that album.
        const int row = app.Tracks().RowOfPath(file.Path);
        if (row < 0)
            throw TError(QStringLiteral("plik nie jest utworem albumu: ") + file.Path);
        // AddTrack reads the current artist, year, album, folder and track file from Info, so the
        // track must be selected first.
        app.SelectTrack(row);
        // "Dodaj utwór do playlisty": the selected track of the album shown.
        const TMarlowInfo &info = app.Info();
        TPlaylistStore(info.Path.PlaylistFolder)
            .AddTrack(name, info.Album.CurrentArtist, info.Album.CurrentYear, info.Album.CurrentAlbum,
                      info.Path.CurrentFolder, info.Temp.Grid.CurrentTrackFile);
        // Report reads the playlist file again to count its tracks after the change.
        Report(app, terminal, name, file.Path, QStringLiteral("Dodano do playlisty „%1”: %2"));
    }

    void Remove(TApplication &app, TTerminal &terminal, const QString &asked, const QString &path, bool yes) const
    {
        const QString name = ExistingName(app, asked);
        // The track's file need not be there any more.
        const QString trackPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        const QString playlistPath = TPlaylistFile::PathOf(app.Info().Path.PlaylistFolder, name);
        // The entry found by path supplies the fields that identify the track for RemoveTrack.
        const std::optional<TPlaylistEntry> entry = TPlaylistFile(playlistPath).FindPlaylistEntry(trackPath);
        if (!entry)
            throw TError(QStringLiteral("na playliście „") + name + QStringLiteral("” nie ma utworu ") + trackPath);
        // A declined question leaves the playlist unchanged. Report is not reached, so no JSON
        // object is written.
        TTerminalQuestion question(terminal, yes);
        if (!question.AskYesNo(QStringLiteral("Czy na pewno usunąć utwór ") + entry->FileName +
                               QStringLiteral(" z playlisty?"))) {
            terminal.Message(QStringLiteral("Playlista bez zmian."));
            return;
        }
        TPlaylistStore(app.Info().Path.PlaylistFolder)
            .RemoveTrack(name, entry->Artist, entry->Year, entry->Album, entry->Folder, entry->FileName);
        Report(app, terminal, name, trackPath, QStringLiteral("Usunięto z playlisty „%1”: %2"));
    }

    // text takes the playlist name as %1 and the path as %2. JSON mode writes the name, the path
    // and the new track count instead.
    void Report(const TApplication &app, TTerminal &terminal, const QString &name, const QString &path,
                const QString &text) const
    {
        const int tracks = TrackCount(app, name);
        if (json_) {
            terminal.PrintJson(
                {{QStringLiteral("name"), name}, {QStringLiteral("path"), path}, {QStringLiteral("tracks"), tracks}});
            return;
        }
        terminal.Print(text.arg(name, path));
        terminal.Print(QStringLiteral("Utworów na playliście: %1").arg(tracks));
    }

    // Overwritten by every Run before any verb method reads it.
    bool json_ = false;
};

} // namespace

// Returns a new command that the caller owns through the unique_ptr.
std::unique_ptr<TCliCommand> MakePlaylistCommand()
{
    return std::make_unique<TPlaylistCommand>();
}
