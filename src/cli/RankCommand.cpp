// tonaris-cli rank FILE PERCENT | rank FILE --clear: the ranking of one
// track of a library album, stored as the ranking commands store it.
#include "app/Application.h"
#include "catalog/Rankings.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/Listing.h"
#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "platform/Error.h"

#include <QJsonObject>

namespace {

// The "rank" command. It checks the arguments, parses the ranking, loads the album of the file's
// folder, selects and ranks the track, and then reports the track's and the album's rankings from
// the updated application state.
class TRankCommand : public TCliCommand {
public:
    QString Name() const override { return QStringLiteral("rank"); }
    QString Arguments() const override { return QStringLiteral("PLIK PROCENT|--clear"); }
    QString Summary() const override { return QStringLiteral("ranking utworu (0–100 %) albo jego usunięcie"); }

    int Run(TCliContext &context, const QStringList &arguments, bool jsonBefore) override
    {
        TCommandLine line(
            QStringLiteral("rank PLIK PROCENT\n       tonaris-cli rank PLIK --clear"),
            QStringLiteral("Zapisuje ranking utworu PLIK albumu biblioteki: PROCENT to liczba całkowita od 0\n"
                           "do 100 (z „%” albo bez), 0 znaczy „brak rankingu”. Wypisuje nowy ranking\n"
                           "utworu i ranking albumu."));
        line.AddFlag({QStringLiteral("clear")}, QStringLiteral("„Brak rankingu”: zapisuje ranking 0"));
        TTerminal &terminal = context.Terminal();
        // Takes one or two positional arguments: the file and an optional percent.
        if (ParseOrHelp(line, arguments, 1, 2, terminal))
            return ExitCode::Ok;
        const bool clear = line.IsSet(QStringLiteral("clear"));
        // Exactly one of PERCENT and --clear is required; both or neither is a usage error.
        // --clear leaves ranking at 0.
        if (clear && line.Arguments().size() == 2)
            throw TUsageError(QStringLiteral("podaj PROCENT albo --clear, nie oba"));
        if (!clear && line.Arguments().size() == 1)
            throw TUsageError(QStringLiteral("brak rankingu: podaj PROCENT (0–100) albo --clear"));
        int ranking = 0;
        if (!clear) {
            // An empty optional from ParseTrackRanking is reported as a usage error quoting the
            // text as typed.
            const std::optional<int> parsed = ParseTrackRanking(line.Arguments()[1]);
            if (!parsed)
                throw TUsageError(QStringLiteral("błędny ranking: ") + line.Arguments()[1] +
                                  QStringLiteral(" (liczba całkowita od 0 do 100)"));
            ranking = *parsed;
        }

        // The file is checked only after the arguments, so usage errors come before file errors.
        const Listing::TFileInFolder file = Listing::ExistingFile(line.Arguments().first());
        TApplication &app = context.App();
        TTerminalProgress progress(terminal);
        if (!app.ListAlbumOfFolder(progress, file.Folder))
            throw TError(QStringLiteral("folder pliku nie jest albumem biblioteki: ") + file.Folder);
        const int row = app.Tracks().RowOfPath(file.Path);
        if (row < 0)
            throw TError(QStringLiteral("plik nie jest utworem albumu: ") + file.Path);
        // SetTrackRanking is given no row, so it relies on the selection made just before it.
        app.SelectTrack(row);
        app.SetTrackRanking(ranking);

        const TMarlowInfo &info = app.Info();
        // The row is read after the change, so Ranking and Stars show the stored values.
        const TTrackRow &track = app.Tracks().Row(row);
        TAlbumRankingFigures figures;
        // The album figures come from Info after the change and are combined with the album's row
        // count. Both outputs use the same result.
        figures.RankedCount = info.Temp.RankedCount;
        figures.RankingSum = info.Album.RankingSum;
        const TAlbumRankingDisplay album = ShowAlbumRanking(app.Tracks().RowCount(), figures);
        // JSON is chosen by a switch given either before or after the command name.
        if (jsonBefore || line.Json()) {
            terminal.PrintJson({
                {QStringLiteral("path"), track.Path},
                {QStringLiteral("title"), track.Cells[ColumnTitle].mid(1)},
                {QStringLiteral("ranking"), track.Ranking},
                {QStringLiteral("stars"), track.Stars},
                {QStringLiteral("album"), QJsonObject{{QStringLiteral("folder"), info.Path.CurrentFolder},
                                                      {QStringLiteral("ranking"), album.AlbumRanking},
                                                      {QStringLiteral("stars"), Listing::AlbumStars(album)},
                                                      {QStringLiteral("none"), album.NoRankingVisible}}},
            });
            return ExitCode::Ok;
        }
        // The title is trimmed with CellText here, while the JSON above drops the cell's first
        // character.
        terminal.Print(QStringLiteral("Ranking utworu „%1”: %2% %3")
                           .arg(Listing::CellText(track, ColumnTitle))
                           .arg(track.Ranking)
                           .arg(Listing::TrackStarsText(track.Stars)));
        terminal.Print(QStringLiteral("Ranking albumu: ") + Listing::AlbumRankingText(album));
        return ExitCode::Ok;
    }
};

} // namespace

// Returns a new command that the caller owns through the unique_ptr.
std::unique_ptr<TCliCommand> MakeRankCommand()
{
    return std::make_unique<TRankCommand>();
}
