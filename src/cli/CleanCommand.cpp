// tonaris-cli clean: "Usuń nieistniejące wpisy z biblioteki" (and with
// --statistics "Usuń statystyki"), reporting what went.
#include "app/Application.h"
#include "catalog/LibraryIndex.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/ImportAnswers.h"
#include "cli/Listing.h"
#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "cli/TerminalQuestion.h"
#include "library/LibraryCleanup.h"
#include "platform/HiveRegistry.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The clean command, created through MakeCleanCommand; it takes no positional argument and one
// flag, --statistics.
class TCleanCommand : public TCliCommand {
public:
    QString Name() const override { return QStringLiteral("clean"); }
    QString Arguments() const override { return QStringLiteral("[--statistics]"); }
    QString Summary() const override { return QStringLiteral("usuwa z biblioteki wpisy albumów, których już nie ma"); }

    int Run(TCliContext &context, const QStringList &arguments, bool jsonBefore) override
    {
        TCommandLine line(
            QStringLiteral("clean [--statistics]"),
            QStringLiteral("„Usuń nieistniejące wpisy z biblioteki”: usuwa album, którego folderu już nie\n"
                           "ma albo którego plik opisu nie podaje wykonawcy i tytułu, i wykonawcę bez\n"
                           "albumów. Wypisuje, co usunął. Pliki dźwiękowe i pliki opisu zostają."));
        line.AddFlag({QStringLiteral("statistics")},
                     QStringLiteral("„Usuń statystyki”: usuwa sekcję statystyk z plików opisu albumów\n"
                                    "(i wpisy albumów, których folderu już nie ma)"));
        TTerminal &terminal = context.Terminal();
        // With least and most both 0, any positional argument throws TUsageError, which Cli::Run
        // turns into exit code 2. With --help the help is printed and Ok returned before
        // context.App() is first called, so no settings are loaded.
        if (ParseOrHelp(line, arguments, 0, 0, terminal))
            return ExitCode::Ok;

        TApplication &app = context.App();
        TTerminalProgress progress(terminal);
        // The clean-up asks nothing here; its views are the import's.
        TImportAnswers views(app, progress, terminal, {});
        // The second argument is where the import passes its --yes value; false here.
        TTerminalQuestion question(terminal, false);
        TLibraryCleanup cleanup(app, progress, views, question, app.Registry());
        // Set to zero, as the import command also does for its own clean-up.
        cleanup.FinalPauseMs = 0;
        // Only one of the two operations runs. Each returns a TVerifyReport whose Albums and
        // Artists fill both the JSON document and the table below.
        const TVerifyReport report =
            line.IsSet(QStringLiteral("statistics")) ? cleanup.RemoveStatistics() : cleanup.RemoveStaleEntries();
        // Read after the clean-up, so the library counts are those left after the removal.
        const TLibraryIndex index = app.LibraryIndex();

        // --json counts both before the command's name (jsonBefore) and after it (the command's
        // own parser).
        if (jsonBefore || line.Json()) {
            QJsonArray albums;
            for (const TRemovedAlbum &removed : report.Albums)
                albums.append(QJsonObject{{QStringLiteral("artist"), removed.Artist},
                                          {QStringLiteral("year"), removed.Entry.Year},
                                          {QStringLiteral("title"), removed.Entry.Album},
                                          {QStringLiteral("folder"), removed.Entry.Folder}});
            terminal.PrintJson(
                {{QStringLiteral("removedAlbums"), albums},
                 {QStringLiteral("removedArtists"), QJsonArray::fromStringList(report.Artists)},
                 {QStringLiteral("library"), QJsonObject{{QStringLiteral("artists"), index.CountArtists()},
                                                         {QStringLiteral("albums"), index.CountAlbums()}}}});
            return ExitCode::Ok;
        }
        // Rows of unequal length: four cells for each removed album, two for each removed artist,
        // albums first.
        QList<QStringList> rows;
        for (const TRemovedAlbum &removed : report.Albums)
            rows.append({QStringLiteral("usunięto album:"), removed.Artist,
                         AlbumNodeText(removed.Entry.Year, removed.Entry.Album), removed.Entry.Folder});
        for (const QString &artist : report.Artists)
            rows.append({QStringLiteral("usunięto wykonawcę:"), artist});
        const QString table = Listing::Table(rows);
        // With nothing removed the table is empty and only the summary line is printed; otherwise
        // its last character is dropped before printing.
        if (!table.isEmpty())
            terminal.Print(table.chopped(1));
        terminal.Print(QStringLiteral("Usunięto albumów: %1, wykonawców: %2. W bibliotece: wykonawców %3, albumów %4.")
                           .arg(report.Albums.size())
                           .arg(report.Artists.size())
                           .arg(index.CountArtists())
                           .arg(index.CountAlbums()));
        // Ok whenever the clean-up returns; an exception thrown from it is turned into an exit
        // code by Cli::Run.
        return ExitCode::Ok;
    }
};

} // namespace

std::unique_ptr<TCliCommand> MakeCleanCommand()
{
    return std::make_unique<TCleanCommand>();
}
