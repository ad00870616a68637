// tonaris-cli show FOLDER: an album's tracks as the track view lists them,
// with the album's totals and ranking as the info panel shows them.
#include "app/Application.h"
#include "catalog/Rankings.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/Listing.h"
#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Runs "show FOLDER": it parses the arguments, checks that the folder exists, has the application
// list that folder's album while a terminal progress line runs, and only after that listing
// succeeds reads the application's info and track listing. Files the listing could not take go to
// standard error first. The album ranking is worked out from the row count, the ranked count and
// the ranking sum. The result is printed either as one JSON document or as a facts table, the
// track table, a totals line and a ranking line.
class TShowCommand : public TCliCommand {
public:
    QString Name() const override { return QStringLiteral("show"); }
    QString Arguments() const override { return QStringLiteral("FOLDER"); }
    QString Summary() const override { return QStringLiteral("utwory albumu, jego sumy i ranking"); }

    // JSON output is chosen when the flag came before the command name (jsonBefore) or when this
    // command's own line carries it; both are checked at the output branch.
    int Run(TCliContext &context, const QStringList &arguments, bool jsonBefore) override
    {
        TCommandLine line(
            QStringLiteral("show FOLDER"),
            QStringLiteral("Utwory albumu z folderu FOLDER, jak pokazuje je lista utworów programu: numer,\n"
                           "tytuł, czas, ranking, bitrate, format, rozmiar i nazwa pliku; potem\n"
                           "gatunek, liczba utworów, czas trwania, rozmiar i ranking albumu. Folder\n"
                           "musi być albumem biblioteki. Rankingi plików, których już nie ma,\n"
                           "zostają usunięte z pliku opisu albumu, jak przy otwarciu albumu w oknie.\n"
                           "Pliki, których nazwy nie są zapisane w UTF-8, nie są utworami: program\n"
                           "nie może ich otworzyć i wymienia je na standardowym wyjściu błędów."));
        TTerminal &terminal = context.Terminal();
        // A true result ends the command with Ok before anything is listed; the pair 1, 1 stands
        // where summary passes 0, 1 for its optional argument, matching the single FOLDER.
        if (ParseOrHelp(line, arguments, 1, 1, terminal))
            return ExitCode::Ok;
        // The folder is resolved before the application is asked to list it, so a path that does
        // not exist is handled by Listing::ExistingFolder and not reported as "not an album".
        const QString folder = Listing::ExistingFolder(line.Arguments().first());
        TApplication &app = context.App();
        // Lives until Run returns; its destructor clears whatever progress line is still on
        // standard error.
        TTerminalProgress progress(terminal);
        // A false result becomes a TError naming the folder; it is not caught here, so nothing is
        // printed on standard output.
        if (!app.ListAlbumOfFolder(progress, folder))
            throw TError(QStringLiteral("folder nie jest albumem biblioteki: ") + folder);

        // These references are taken only after a successful listing, so both describe the album
        // just listed.
        const TMarlowInfo &info = app.Info();
        const TTrackListing &tracks = app.Tracks();
        // Files the listing could not take are named, beside any output.
        if (!tracks.UnlistedFilesText().isEmpty())
            terminal.Message(tracks.UnlistedFilesText());
        TAlbumRankingFigures figures;
        figures.RankedCount = info.Temp.RankedCount;
        figures.RankingSum = info.Album.RankingSum;
        // The ranking depends on how many rows are listed, not on the stored track count; the JSON
        // keeps its numeric value, its stars and the NoRankingVisible flag side by side.
        const TAlbumRankingDisplay ranking = ShowAlbumRanking(tracks.RowCount(), figures);
        const QString length = app.TimeText(info.Album.AlbumTime);
        // trimmed() removes any blank padding the size cell text carries, so the totals sentence
        // has no stray spaces.
        const QString size = SizeCell(info.Album.AlbumSize).trimmed();

        if (jsonBefore || line.Json()) {
            QJsonArray rows;
            // Rows go out in the listing's own order, one JSON object per row.
            for (int r = 0; r < tracks.RowCount(); ++r)
                rows.append(Listing::TrackJson(tracks.Row(r)));
            // Totals carry the raw numbers (seconds, bytes, sums) next to the formatted length, so
            // a reader can recompute the ranking from rankedTracks and rankingSum.
            terminal.PrintJson({
                {QStringLiteral("artist"), info.Album.CurrentArtist},
                {QStringLiteral("album"), info.Album.CurrentAlbum},
                {QStringLiteral("year"), info.Album.CurrentYear},
                {QStringLiteral("genre"), info.Album.CurrentGenre},
                {QStringLiteral("folder"), info.Path.CurrentFolder},
                {QStringLiteral("tracks"), rows},
                {QStringLiteral("totals"), QJsonObject{{QStringLiteral("tracks"), info.Album.TrackCount},
                                                       {QStringLiteral("seconds"), info.Album.AlbumTime},
                                                       {QStringLiteral("length"), length},
                                                       {QStringLiteral("size"), info.Album.AlbumSize},
                                                       {QStringLiteral("bitrateSum"), info.Album.BitrateSum},
                                                       {QStringLiteral("rankedTracks"), info.Temp.RankedCount},
                                                       {QStringLiteral("rankingSum"), info.Album.RankingSum}}},
                {QStringLiteral("ranking"), QJsonObject{{QStringLiteral("value"), ranking.AlbumRanking},
                                                        {QStringLiteral("stars"), Listing::AlbumStars(ranking)},
                                                        {QStringLiteral("none"), ranking.NoRankingVisible}}},
            });
            return ExitCode::Ok;
        }

        // The text form is the facts table, then a blank line, then the track table, all sent in
        // one Print call.
        terminal.Print(Listing::Table({
                           {QStringLiteral("Wykonawca:"), info.Album.CurrentArtist},
                           {QStringLiteral("Album:"), info.Album.CurrentAlbum},
                           {QStringLiteral("Rok wydania:"), info.Album.CurrentYear},
                           {QStringLiteral("Gatunek:"), info.Album.CurrentGenre},
                           {QStringLiteral("Folder:"), info.Path.CurrentFolder},
                       }) +
                       QLatin1Char('\n') + Listing::TrackTable(tracks, false));
        // arg(length, size) fills %2 and %3 in one call after %1 has taken TrackCount.
        terminal.Print(
            QStringLiteral("Utworów: %1, czas trwania: %2, rozmiar: %3").arg(info.Album.TrackCount).arg(length, size));
        terminal.Print(QStringLiteral("Ranking albumu: ") + Listing::AlbumRankingText(ranking));
        return ExitCode::Ok;
    }
};

} // namespace

// Each call returns a new, independent command object.
std::unique_ptr<TCliCommand> MakeShowCommand()
{
    return std::make_unique<TShowCommand>();
}
