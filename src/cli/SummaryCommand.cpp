// tonaris-cli summary [ARTIST]: the library summary with its Top 20 lists
// (stored in the hive, as the summary window stores it), or the summary of
// one artist.
#include "app/Application.h"
#include "catalog/LibraryOutline.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/Listing.h"
#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "platform/Error.h"
#include "platform/HiveRegistry.h"
#include "playback/PlaylistModel.h"
#include "summaries/ArtistSummary.h"
#include "summaries/LibrarySummary.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Runs "summary [ARTIST]". With no argument, TLibrarySummary walks the library index, using the
// number of playlist names for its playlist count, and fills figures, totals and the two Top
// lists. The text form groups these into pages and groups of captioned rows, then appends the Top
// tables. With an artist name, the artist is looked up in the library outline, WalkArtist adds up
// that artist's totals, and MakeArtistFigures turns them into texts paired with ArtistFigureRows.
// Both branches print either one JSON document or plain text, and a failed lookup or an empty
// library ends the command with a TError.
const QString TooFewText = QStringLiteral(
    "Program nie może wyświetlić listy Top 20, gdyż w bibliotece nie ma wystarczającej liczby wykonawców i albumów.");
// The index at which TopText closes the first table and opens the "Poza listą" section; places
// from the 21st on are printed in that second table.
constexpr int TopTwenty = 20;

// Takes any iterable of integer counts, such as the ranking and length bands, and converts each
// one to qint64 so every element type maps to a JSON number.
QJsonArray Numbers(const auto &counts)
{
    QJsonArray array;
    for (const auto count : counts)
        array.append(qint64(count));
    return array;
}

class TSummaryCommand : public TCliCommand {
public:
    QString Name() const override { return QStringLiteral("summary"); }
    QString Arguments() const override { return QStringLiteral("[WYKONAWCA]"); }
    QString Summary() const override
    {
        return QStringLiteral("podsumowanie biblioteki z Top 20 albo podsumowanie wykonawcy");
    }

    int Run(TCliContext &context, const QStringList &arguments, bool jsonBefore) override
    {
        TCommandLine line(
            QStringLiteral("summary [WYKONAWCA]"),
            QStringLiteral("Bez argumentu: „Podsumowanie biblioteki” – liczby wszystkich stron okna\n"
                           "podsumowania i listy Top 20 wykonawców i albumów (najczęściej odtwarzanych);\n"
                           "podsumowanie zostaje zapisane jak w oknie („Odczytaj ostatnie\n"
                           "podsumowanie”). Z wykonawcą: podsumowanie wszystkich jego albumów."));
        TTerminal &terminal = context.Terminal();
        // Accepts zero or one argument; a true result means the command ends with Ok without
        // producing a summary.
        if (ParseOrHelp(line, arguments, 0, 1, terminal))
            return ExitCode::Ok;
        // Computed once here and passed down, so both summary kinds obey the flag whether it came
        // before or after the command name.
        const bool json = jsonBefore || line.Json();
        TApplication &app = context.App();
        if (line.Arguments().isEmpty())
            LibrarySummary(app, terminal, json);
        else
            ArtistSummary(app, terminal, line.Arguments().first(), json);
        return ExitCode::Ok;
    }

private:
    static void LibrarySummary(TApplication &app, TTerminal &terminal, bool json)
    {
        // Captures the application by reference, so the summary formats every duration the same
        // way the rest of the program does.
        const auto timeText = [&app](int32_t seconds) { return app.TimeText(seconds); };
        TLibrarySummary summary(app.AudioLibrary(), app.Registry(), timeText);
        TTerminalProgress progress(terminal);
        // The playlist count is the number of playlist names found in the playlist folder, passed
        // to the summary as a plain integer.
        const int playlists = int(ListPlaylistNames(app.Info().Path.PlaylistFolder).size());
        // A false result is reported as a library with no catalogued album, and nothing is
        // printed.
        if (!summary.Run(app.Info().Path.LibraryIndexPath, playlists, progress))
            throw TError(QStringLiteral("W bibliotece programu Tonaris nie ma żadnego skatalogowanego albumu. "
                                        "Podsumowanie nie może zostać przeprowadzone."));
        const TSummaryFigures &figures = summary.Figures();
        // Both lists come from the same summary.Lists(), split by kind.
        const QList<TTopPlace> artists = TopPlaces(summary.Lists(), TTopKind::Artists);
        const QList<TTopPlace> albums = TopPlaces(summary.Lists(), TTopKind::Albums);

        if (json) {
            QJsonObject texts;
            // Each figure text is keyed by its row's Key, so the JSON holds the same texts the
            // window pages show, without the captions.
            for (const TSummaryFigureRow &row : SummaryFigureRows())
                texts.insert(QLatin1String(row.Key), figures.Text(row.Slot));
            const TSummaryTotals &t = summary.Totals();
            QJsonObject formats;
            // The format names and counts share an index, from 0 up to FormatCount, so the format
            // name at position i labels the count at position i.
            for (int i = 0; i < FormatCount; ++i)
                formats.insert(SummaryFormats()[size_t(i)], t.FormatCounts[size_t(i)]);
            terminal.PrintJson({
                {QStringLiteral("figures"), texts},
                {QStringLiteral("totals"), QJsonObject{{QStringLiteral("artists"), t.Artists},
                                                       {QStringLiteral("albums"), t.Albums},
                                                       {QStringLiteral("playlists"), t.Playlists},
                                                       {QStringLiteral("tracks"), t.Tracks},
                                                       {QStringLiteral("seconds"), qint64(t.Seconds)},
                                                       {QStringLiteral("bitrateSum"), qint64(t.BitrateSum)},
                                                       {QStringLiteral("size"), t.Size},
                                                       {QStringLiteral("rankingSum"), qint64(t.RankingSum)},
                                                       {QStringLiteral("ranked"), t.Ranked},
                                                       {QStringLiteral("rankingBands"), Numbers(t.RankingCounts)},
                                                       {QStringLiteral("lengthBands"), Numbers(t.LengthCounts)},
                                                       {QStringLiteral("formats"), formats}}},
                {QStringLiteral("topArtists"), TopJson(artists)},
                {QStringLiteral("topAlbums"), TopJson(albums)},
            });
            return;
        }

        // The text form walks the figure rows in order, writing a page heading when the page
        // changes and a group heading when the group changes; the rows gathered under a group
        // become one two-column table.
        QString text = QStringLiteral("Podsumowanie biblioteki\n");
        QString page;
        QString group;
        QList<QStringList> rows;
        // Captures by reference: it appends the rows gathered so far as a table, then empties the
        // list, so each table holds exactly one group's rows.
        const auto flush = [&] {
            text += Listing::Table(rows);
            rows.clear();
        };
        for (const TSummaryFigureRow &row : SummaryFigureRows()) {
            if (QString::fromUtf8(row.Page) != page) {
                flush();
                page = QString::fromUtf8(row.Page);
                text += QLatin1Char('\n') + page.toUpper() + QLatin1Char('\n');
                // Clearing the group makes the first row of a new page always write its group
                // heading, even when the group name matches the last one on the previous page.
                group.clear();
            }
            if (QString::fromUtf8(row.Group) != group) {
                flush();
                group = QString::fromUtf8(row.Group);
                text += group + QStringLiteral(":\n");
            }
            QString caption = QString::fromUtf8(row.Caption);
            // The trailing colon is dropped (for example "Albumy:" becomes "Albumy"), because the
            // value now sits in its own column.
            if (caption.endsWith(QLatin1Char(':')))
                caption.chop(1);
            rows.append({QStringLiteral("  ") + caption, figures.Text(row.Slot)});
        }
        // Writes out the rows of the last group, which no page or group change has flushed.
        flush();
        text +=
            TopText(QStringLiteral("TOP 20 – WYKONAWCY"), artists) + TopText(QStringLiteral("TOP 20 – ALBUMY"), albums);
        // Print adds its own line break, so the last character of the built text is dropped.
        terminal.Print(text.chopped(1));
    }

    // Places are numbered from 1 in list order; count and name are copied as they are.
    static QJsonArray TopJson(const QList<TTopPlace> &places)
    {
        QJsonArray array;
        for (int i = 0; i < places.size(); ++i)
            array.append(QJsonObject{{QStringLiteral("place"), i + 1},
                                     {QStringLiteral("count"), places[i].Count},
                                     {QStringLiteral("name"), places[i].Name}});
        return array;
    }

    // An empty list prints only its title and the "too few artists and albums" text. Otherwise the
    // rows are numbered with two zero-padded digits (7 becomes "07"). For 23 places, rows 01–20 go
    // into one table, then the "Poza listą:" heading, then rows 21–23 in a second table.
    static QString TopText(const QString &title, const QList<TTopPlace> &places)
    {
        QString text = QLatin1Char('\n') + title + QLatin1Char('\n');
        if (places.isEmpty())
            return text + TooFewText + QLatin1Char('\n');
        QList<QStringList> rows;
        for (int i = 0; i < places.size(); ++i) {
            if (i == TopTwenty) {
                text += Listing::Table(rows) + QStringLiteral("Poza listą:\n");
                rows.clear();
            }
            rows.append({QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), places[i].Count, places[i].Name});
        }
        return text + Listing::Table(rows);
    }

    static void ArtistSummary(TApplication &app, TTerminal &terminal, const QString &asked, bool json)
    {
        // An unknown name ends the command with a TError that quotes the text as it was typed;
        // from here on, the name stored in the outline is used instead of that text.
        const std::optional<TOutlineArtist> artist = ArtistOutline(app.LibraryIndex(), asked);
        if (!artist)
            throw TError(QStringLiteral("w bibliotece nie ma wykonawcy „") + asked + QStringLiteral("”"));
        TTerminalProgress progress(terminal);
        // The totals are gathered by walking the library index for this one artist, with the
        // terminal progress line showing the walk.
        const TSummaryTotals totals =
            WalkArtist(app.Info().Path.LibraryIndexPath, artist->Name, app.AudioLibrary(), progress);
        const TArtistSummaryFigures figures =
            MakeArtistFigures(artist->Name, totals, [&app](int32_t seconds) { return app.TimeText(seconds); });
        const auto &rows = ArtistFigureRows();

        if (json) {
            QJsonObject texts;
            // rows[i] and figures.Texts[i] are paired by index, so the two sequences must stay in
            // the same order.
            for (size_t i = 0; i < rows.size(); ++i)
                texts.insert(QLatin1String(rows[i].Key), figures.Texts[i]);
            terminal.PrintJson({
                {QStringLiteral("artist"), artist->Name},
                {QStringLiteral("figures"), texts},
                {QStringLiteral("totals"), QJsonObject{{QStringLiteral("albums"), totals.Albums},
                                                       {QStringLiteral("tracks"), totals.Tracks},
                                                       {QStringLiteral("seconds"), qint64(totals.Seconds)},
                                                       {QStringLiteral("bitrateSum"), qint64(totals.BitrateSum)},
                                                       {QStringLiteral("size"), totals.Size},
                                                       {QStringLiteral("rankingSum"), qint64(totals.RankingSum)},
                                                       {QStringLiteral("ranked"), totals.Ranked},
                                                       {QStringLiteral("high"), totals.High}}},
            });
            return;
        }
        QString text = QStringLiteral("Podsumowanie wykonawcy: ") + figures.Header + QLatin1Char('\n');
        QString group;
        QList<QStringList> table;
        // Because group starts empty, the first row always writes a heading; each later group
        // change first flushes the previous group's table and then writes a blank line and the new
        // group's heading.
        for (size_t i = 0; i < rows.size(); ++i) {
            if (QString::fromUtf8(rows[i].Group) != group) {
                text += Listing::Table(table);
                table.clear();
                group = QString::fromUtf8(rows[i].Group);
                text += QLatin1Char('\n') + group + QStringLiteral(":\n");
            }
            table.append({QStringLiteral("  ") + QString::fromUtf8(rows[i].Caption), figures.Texts[i]});
        }
        // Flushes the last group's rows, and the final character is dropped as in the library
        // summary, since Print adds its own line break.
        text += Listing::Table(table);
        terminal.Print(text.chopped(1));
    }
};

} // namespace

// Each call returns a new, independent command object.
std::unique_ptr<TCliCommand> MakeSummaryCommand()
{
    return std::make_unique<TSummaryCommand>();
}
