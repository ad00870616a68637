// tonaris-cli list [ARTIST]: the artists of the library index, or one
// artist's albums, in the library tree's order.
#include "app/Application.h"
#include "catalog/LibraryOutline.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/Listing.h"
#include "cli/Terminal.h"
#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The "list" command. Run parses at most one positional argument and calls one of two static
// listings, which share no state.
class TListCommand : public TCliCommand {
public:
    QString Name() const override { return QStringLiteral("list"); }
    QString Arguments() const override { return QStringLiteral("[WYKONAWCA]"); }
    QString Summary() const override { return QStringLiteral("wykonawcy biblioteki albo albumy jednego wykonawcy"); }

    // jsonBefore carries a JSON switch given before the command name. Either that switch or the
    // command's own JSON option selects JSON output.
    int Run(TCliContext &context, const QStringList &arguments, bool jsonBefore) override
    {
        TCommandLine line(QStringLiteral("list [WYKONAWCA]"),
                          QStringLiteral("Bez argumentu: wykonawcy biblioteki w kolejności drzewa biblioteki, każdy z\n"
                                         "liczbą albumów. Z wykonawcą (wielkość liter bez znaczenia): jego albumy –\n"
                                         "rok wydania, tytuł i folder albumu."));
        TTerminal &terminal = context.Terminal();
        // A true result from ParseOrHelp ends the command with ExitCode::Ok and lists nothing.
        if (ParseOrHelp(line, arguments, 0, 1, terminal))
            return ExitCode::Ok;
        const bool json = jsonBefore || line.Json();
        // The index is fetched once and passed to whichever listing runs.
        const TLibraryIndex index = context.App().LibraryIndex();
        if (line.Arguments().isEmpty())
            ListArtists(terminal, index, json);
        else
            ListAlbums(terminal, index, line.Arguments().first(), json);
        return ExitCode::Ok;
    }

private:
    static void ListArtists(TTerminal &terminal, const TLibraryIndex &index, bool json)
    {
        const QList<TOutlineArtist> artists = LibraryOutline(index);
        // Sums the albums of every artist for the closing count. For example, artists with 3 and 1
        // albums give 4.
        int albums = 0;
        for (const TOutlineArtist &artist : artists)
            albums += int(artist.Albums.size());
        if (json) {
            QJsonArray list;
            for (const TOutlineArtist &artist : artists)
                list.append(QJsonObject{{QStringLiteral("name"), artist.Name},
                                        {QStringLiteral("albums"), int(artist.Albums.size())}});
            terminal.PrintJson({{QStringLiteral("artists"), list},
                                {QStringLiteral("artistCount"), int(artists.size())},
                                {QStringLiteral("albumCount"), albums}});
            return;
        }
        QList<QStringList> rows;
        for (const TOutlineArtist &artist : artists)
            rows.append({artist.Name, QString::number(artist.Albums.size())});
        // Table ends every row with a newline, the last one too, so chopped(1) drops that final
        // newline. An empty library gives an empty table, which is skipped so that only the count
        // line is printed.
        QString table = Listing::Table(rows);
        if (!table.isEmpty())
            terminal.Print(table.chopped(1));
        // The artist count and the summed album count, e.g. "2" and "4" for the artists above.
        terminal.Print(QStringLiteral("Wykonawców: %1, albumów: %2").arg(artists.size()).arg(albums));
    }

    static void ListAlbums(TTerminal &terminal, const TLibraryIndex &index, const QString &name, bool json)
    {
        // An empty optional means the index has no such artist, and the command fails with a
        // TError naming the argument as typed.
        const std::optional<TOutlineArtist> artist = ArtistOutline(index, name);
        if (!artist)
            throw TError(QStringLiteral("w bibliotece nie ma wykonawcy „") + name + QStringLiteral("”"));
        if (json) {
            QJsonArray albums;
            for (const TOutlineAlbum &album : artist->Albums)
                albums.append(QJsonObject{{QStringLiteral("year"), album.Entry.Year},
                                          {QStringLiteral("title"), album.Entry.Album},
                                          {QStringLiteral("folder"), album.Entry.Folder},
                                          {QStringLiteral("node"), album.NodeText}});
            terminal.PrintJson({{QStringLiteral("artist"), artist->Name}, {QStringLiteral("albums"), albums}});
            return;
        }
        QList<QStringList> rows;
        for (const TOutlineAlbum &album : artist->Albums)
            rows.append({album.Entry.Year.isEmpty() ? QStringLiteral("    ") : album.Entry.Year, album.Entry.Album,
                         album.Entry.Folder});
        // The artist's name is printed as a heading line. An artist with no albums prints only
        // this line.
        terminal.Print(artist->Name);
        const QString table = Listing::Table(rows);
        if (!table.isEmpty())
            terminal.Print(table.chopped(1));
    }
};

} // namespace

// Returns a new command that the caller owns through the unique_ptr.
std::unique_ptr<TCliCommand> MakeListCommand()
{
    return std::make_unique<TListCommand>();
}
