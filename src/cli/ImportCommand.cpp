// tonaris-cli import FOLDER...: the import of the window's "Dodaj albumy"
// over one or more folder trees, its questions answered by options.
#include "app/Application.h"
#include "catalog/LibraryIndex.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/ImportAnswers.h"
#include "cli/Listing.h"
#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "cli/TerminalQuestion.h"
#include "library/AlbumImport.h"
#include "library/LibraryCleanup.h"
#include "platform/Error.h"
#include "platform/HiveRegistry.h"

#include <QJsonArray>
#include <QJsonObject>

#include <atomic>
#include <csignal>

namespace {

// Ctrl+C (SIGINT) and SIGTERM during an import ask it to stop at the next
// album folder; a second one ends the program at once (the default action
// comes back after the first). What the import wrote is whole either way:
// every file is written to a temporary file and renamed.
std::atomic<TAlbumImport *> interruptedImport{nullptr};
// The number of the last signal caught, 0 while none; a volatile sig_atomic_t is the type a signal
// handler may write.
volatile std::sig_atomic_t interruptSignal = 0;
// The handler loads this pointer, which is only allowed in a signal handler if the atomic is
// lock-free; the build fails otherwise.
static_assert(std::atomic<TAlbumImport *>::is_always_lock_free);

// Only records the signal and asks the registered import to stop; C linkage because it is
// installed as a signal handler.
extern "C" void OnInterrupt(int signal)
{
    interruptSignal = signal;
    if (TAlbumImport *import = interruptedImport.load())
        import->RequestStop();
}

// Scoped handling of SIGINT and SIGTERM. The constructor resets the signal number, registers the
// import and installs the handler, saving the old actions; the destructor puts them back and
// unregisters. An instance must not outlive its import.
class TStopOnInterrupt {
public:
    explicit TStopOnInterrupt(TAlbumImport &import)
    {
        interruptSignal = 0;
        interruptedImport.store(&import);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND makes the handler one-shot; SA_RESTART resumes system calls it interrupts,
        // such as a read at a prompt, instead of failing them with EINTR.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~TStopOnInterrupt()
    {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        // Cleared only after the old handlers are back in place.
        interruptedImport.store(nullptr);
    }
    TStopOnInterrupt(const TStopOnInterrupt &) = delete;
    TStopOnInterrupt &operator=(const TStopOnInterrupt &) = delete;

    // The signal caught since construction, or 0.
    int Signal() const { return interruptSignal; }

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// The JSON key of a question; None gives an empty string.
QString QuestionKey(TImportQuestion question)
{
    switch (question) {
    case TImportQuestion::Existing:
        return QStringLiteral("existing");
    case TImportQuestion::Incomplete:
        return QStringLiteral("incomplete");
    case TImportQuestion::None:
        break;
    }
    return {};
}

// Artist "A", album "B", year "1999" give "A – B (1999)"; without a year "A – B".
QString AlbumText(const TSearchAlbum &album)
{
    return album.Artist + QStringLiteral(" – ") + album.Album +
           (album.Year.isEmpty() ? QString() : QStringLiteral(" (") + album.Year + QLatin1Char(')'));
}

class TImportCommand : public TCliCommand {
public:
    QString Name() const override { return QStringLiteral("import"); }
    QString Arguments() const override { return QStringLiteral("FOLDER..."); }
    QString Summary() const override { return QStringLiteral("dodaje do biblioteki albumy z drzew folderów"); }

    int Run(TCliContext &context, const QStringList &arguments, bool jsonBefore) override
    {
        // The captions of all import file types, shown in the help, used for "all" and named in
        // the error for bad types.
        QStringList captions;
        for (const TImportFileType &type : ImportFileTypes())
            captions << QString::fromLatin1(type.Caption);
        TCommandLine line(
            QStringLiteral("import [OPCJE] FOLDER..."),
            QStringLiteral("Import „Dodaj albumy” programu okienkowego: każdy folder drzewa, który wprost zawiera\n"
                           "plik wybranego typu, jest albumem. Wykonawca, tytuł, rok i gatunek pochodzą z pliku\n"
                           "opisu albumu (tonaris.tnv), potem z tagów pierwszego pliku, potem od użytkownika.\n"
                           "Album trafia do pliku opisu w swoim folderze i do biblioteki programu.\n"
                           "Postęp: pasek na standardowym wyjściu błędów, gdy jest terminalem, a inaczej wiersz\n"
                           "na każdy album. Ctrl+C kończy import po bieżącym albumie; dodane albumy zostają."));
        line.AddValue({QStringLiteral("types")}, QStringLiteral("TYPY"),
                      QStringLiteral("typy plików po przecinku (") + captions.join(QLatin1Char(',')) +
                          QStringLiteral(") albo „all”;\nbez opcji: jak pola wyboru okna importu"));
        line.AddFlag({QStringLiteral("no-tags")},
                     QStringLiteral("bez odczytu tagów („Odczytuj informacje ID3” wyłączone)"));
        line.AddFlag({QStringLiteral("no-verify")},
                     QStringLiteral("bez sprawdzenia istniejących wpisów przed importem"));
        line.AddFlag({QStringLiteral("remove-library")},
                     QStringLiteral("usuwa bibliotekę przed importem (pyta, chyba że --yes)"));
        line.AddFlag({QStringLiteral("skip-existing")},
                     QStringLiteral("pomija album, którego rok i tytuł już są u tego wykonawcy"));
        line.AddFlag({QStringLiteral("skip-incomplete")}, QStringLiteral("pomija album bez wykonawcy lub tytułu"));
        line.AddFlag({QStringLiteral("y"), QStringLiteral("yes")},
                     QStringLiteral("album bez wykonawcy lub tytułu bierze je z nazw folderów\n"
                                    "(…/Wykonawca/Album/); „tak” na pytania"));
        line.AddNotes(QStringLiteral(
            "Pytania importu (album już w bibliotece, brak wykonawcy lub tytułu) rozstrzygają opcje. Bez\n"
            "nich program pyta, gdy standardowe wejście jest terminalem; w przeciwnym razie import kończy\n"
            "się na takim albumie (kod 1), a albumy dodane wcześniej zostają w bibliotece."));
        TTerminal &terminal = context.Terminal();
        // At least one folder, no upper limit.
        if (ParseOrHelp(line, arguments, 1, -1, terminal))
            return ExitCode::Ok;

        TImportOptions options;
        // Defaults come from the settings' FormatSearch; this is the first call of context.App(),
        // after help was handled.
        options.Masks = DefaultImportMasks(&context.App().Settings().FormatSearch);
        if (line.IsSet(QStringLiteral("types"))) {
            const QString types = line.Value(QStringLiteral("types"));
            // "all" selects every type; otherwise a comma list with empty parts dropped. A nullopt
            // or empty result, e.g. from "--types ,", throws TUsageError (exit code 2).
            const std::optional<QStringList> masks =
                types == QLatin1String("all") ? ImportMasksOf(captions)
                                              : ImportMasksOf(types.split(QLatin1Char(','), Qt::SkipEmptyParts));
            if (!masks || masks->isEmpty())
                throw TUsageError(QStringLiteral("błędne typy plików: ") + types + QStringLiteral(" (znane: ") +
                                  captions.join(QLatin1Char(',')) + QStringLiteral(" albo all)"));
            options.Masks = *masks;
        }
        options.ReadTags = !line.IsSet(QStringLiteral("no-tags"));
        const bool verify = !line.IsSet(QStringLiteral("no-verify"));
        const bool removeLibrary = line.IsSet(QStringLiteral("remove-library"));
        TImportAnswerOptions answerOptions;
        answerOptions.Yes = line.IsSet(QStringLiteral("yes"));
        answerOptions.SkipExisting = line.IsSet(QStringLiteral("skip-existing"));
        answerOptions.SkipIncomplete = line.IsSet(QStringLiteral("skip-incomplete"));
        const bool json = jsonBefore || line.Json();

        // Every folder is checked before anything is done.
        QStringList roots;
        for (const QString &argument : line.Arguments())
            roots << Listing::ExistingFolder(argument);

        TApplication &app = context.App();
        TTerminalProgress progress(terminal);
        TImportAnswers answers(app, progress, terminal, answerOptions);
        // --yes also answers the clean-up's questions, such as the one before --remove-library
        // deletes the library.
        TTerminalQuestion question(terminal, answerOptions.Yes);
        TLibraryCleanup cleanup(app, progress, answers, question, app.Registry());
        cleanup.FinalPauseMs = 0;
        // answers serves both of its interfaces, the parameters dialog and the library views.
        TAlbumImport import(app, progress, answers, answers, cleanup);

        QJsonArray albums;
        int catalogued = 0;
        int skipped = 0;
        import.AlbumHandled = [&](const QString &folder, const TSearchAlbum &candidate, bool written) {
            // The skip reason is taken only for albums not written, which also clears it in
            // answers.
            const TImportQuestion reason = written ? TImportQuestion::None : answers.TakeSkipReason(folder);
        albums.append(QJsonObject{
            {QStringLiteral("folder"), folder},
            {QStringLiteral("artist"), candidate.Artist},
            {QStringLiteral("album"), candidate.Album},
            {QStringLiteral("year"), candidate.Year},
            {QStringLiteral("genre"), candidate.Genre},
            {QStringLiteral("result"), written ? QStringLiteral("catalogued") : QStringLiteral("skipped")},
            {QStringLiteral("reason"), QuestionKey(reason)},
        });
        QString text;
        if (written) {
            ++catalogued;
            text = QStringLiteral("dodano: ") + AlbumText(candidate) + QStringLiteral(" – ") + folder;
        } else {
            ++skipped;
            // Any reason other than Existing, None included, is reported as a missing artist or
            // title.
            text = (reason == TImportQuestion::Existing ? QStringLiteral("pominięto (album już jest w bibliotece): ") +
                                                              AlbumText(candidate) + QStringLiteral(" – ")
                                                        : QStringLiteral("pominięto (brak wykonawcy lub tytułu): ")) +
                   folder;
        }
        // A terminal sees the bar and the skipped albums; a file or a
        // pipe a line for every album.
        if (!terminal.DrawsProgress())
            terminal.Message(QStringLiteral("[%1%] ").arg(progress.Percent(), 3) + text);
        else if (!written)
            terminal.Message(text);
    };

    // The signal number caught during the scans, 0 if none.
    int interrupted = 0;
    {
        // The inner scope restores the old handlers before the summary is printed, so a Ctrl+C
        // after the scans takes the usual action.
        const TStopOnInterrupt stopOnInterrupt(import);
        for (int i = 0; i < roots.size(); ++i) {
            // Checked before each tree: a signal, an unanswered question or a stop at a prompt
            // ends the loop without scanning the remaining trees.
            if (import.StopRequested() || answers.Stop())
                break;
            options.Root = roots[i];
            // Deleting and checking the library belong before the first tree.
            options.RemoveLibrary = removeLibrary && i == 0;
            options.VerifyLibrary = verify && i == 0;
            import.Scan(options);
        }
        interrupted = stopOnInterrupt.Signal();
    }

    // Counts after all scanned trees.
    const TLibraryIndex index = app.LibraryIndex();
    const int artistCount = index.CountArtists();
    const int albumCount = index.CountAlbums();
    const std::optional<TImportAnswers::TStop> &stop = answers.Stop();
    // A signal outranks a stop: with both, the outcome is "interrupted".
    const QString outcome = interrupted != 0 ? QStringLiteral("interrupted")
                            : stop           ? QStringLiteral("stopped")
                                             : QStringLiteral("completed");
    if (json) {
        QJsonObject document{
            {QStringLiteral("outcome"), outcome},
            {QStringLiteral("albums"), albums},
            {QStringLiteral("catalogued"), catalogued},
            {QStringLiteral("skipped"), skipped},
            {QStringLiteral("library"),
             QJsonObject{{QStringLiteral("artists"), artistCount}, {QStringLiteral("albums"), albumCount}}},
        };
        // stoppedAt is added only when the stop ended the run. After a stop at a prompt Question
        // is None, so its "question" is an empty string.
        if (stop && interrupted == 0) {
            document.insert(QStringLiteral("stoppedAt"),
                            QJsonObject{{QStringLiteral("folder"), stop->Folder},
                                        {QStringLiteral("question"), QuestionKey(stop->Question)}});
        }
        terminal.PrintJson(document);
    } else {
        terminal.Print(QStringLiteral("Dodano albumów: %1, pominięto: %2.").arg(catalogued).arg(skipped));
        // Any carriage return in the balloon text becomes a space.
        terminal.Print(TAlbumImport::BalloonText(artistCount, albumCount).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    }

    if (interrupted != 0) {
        terminal.Message(TCommandLine::Program() +
                         QStringLiteral(": import przerwany; albumy dodane wcześniej zostały w bibliotece"));
        // SIGINT (2) gives 130, matching ExitCode::Interrupted; SIGTERM (15) gives 143.
        return 128 + interrupted;
    }
    if (stop) {
        if (stop->ByUser) {
            terminal.Message(TCommandLine::Program() + QStringLiteral(": import przerwany w folderze ") + stop->Folder +
                             QStringLiteral("; albumy dodane wcześniej zostały w bibliotece"));
        } else if (stop->Question == TImportQuestion::Existing) {
            terminal.Message(TCommandLine::Program() + QStringLiteral(": import przerwany: album w folderze ") +
                             stop->Folder +
                             QStringLiteral(" już jest w bibliotece, a nikt nie odpowie na pytanie "
                                            "(--skip-existing pomija takie albumy); albumy dodane wcześniej "
                                            "zostały w bibliotece"));
        } else {
            terminal.Message(TCommandLine::Program() + QStringLiteral(": import przerwany: album w folderze ") +
                             stop->Folder +
                             QStringLiteral(" nie ma wykonawcy lub tytułu, a nikt ich nie poda (--yes bierze "
                                            "je z nazw folderów, --skip-incomplete pomija takie albumy); albumy "
                                            "dodane wcześniej zostały w bibliotece"));
        }
        // Every stop, by the user or by an unanswered question, gives exit code 1.
        return ExitCode::Failure;
    }
    return ExitCode::Ok;
}
}; // namespace

} // namespace

// The import command, created for MakeCommands.
std::unique_ptr<TCliCommand> MakeImportCommand()
{
    return std::make_unique<TImportCommand>();
}
