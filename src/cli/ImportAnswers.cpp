/*
 * Answers the import's two album questions for a terminal: ShowParametersPage for an album without
 * artist or title, ShowDuplicatePage for one already in the library. Each answer ends one of three
 * ways in the TScanFlags. The import goes on with the edited candidate; or the album is skipped,
 * and Skip records its folder and reason for TakeSkipReason; or the scan stops, and Unanswered or
 * StoppedByUser record the TStop read through Stop(). The TLibraryViews part only forwards album
 * totals and the status text to the application and the progress.
 */
#include "cli/ImportAnswers.h"

#include "app/Application.h"
#include "catalog/LibraryIndex.h"
#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "library/AlbumImport.h"

namespace {

// Suggested("Album", "X") gives "Album [X]: ".
QString Suggested(const QString &caption, const QString &suggestion)
{
    return caption + QStringLiteral(" [") + suggestion + QStringLiteral("]: ");
}

} // namespace

TImportAnswers::TImportAnswers(TApplication &app, TTerminalProgress &progress, TTerminal &terminal,
                               TImportAnswerOptions options)
    : app_(app), progress_(progress), terminal_(terminal), options_(options)
{}

void TImportAnswers::ShowParametersPage(const QString &folder, const QStringList &, TSearchAlbum &candidate,
                                        TScanFlags &flags)
{
    const TSearchAlbum suggestion = TAlbumImport::CompleteFromFolderPath(candidate, folder);
    const bool complete = !suggestion.Artist.isEmpty() && !suggestion.Album.isEmpty();
    // SkipIncomplete is checked first, so it wins over --yes even when the suggestion is complete.
    if (options_.SkipIncomplete) {
        Skip(folder, TImportQuestion::Incomplete, flags);
        return;
    }
    if (options_.Yes && complete) {
        // "Kontynuuj wyszukiwanie" with the path's parts copied into the
        // empty edits.
        candidate.Artist = suggestion.Artist;
        candidate.Album = suggestion.Album;
        candidate.Year = suggestion.Year;
        flags.StopScan = false;
        return;
    }
    // Reached with --yes only when the path gave no full suggestion; then, as without a terminal,
    // the import stops instead of prompting.
    if (!terminal_.CanAsk() || options_.Yes) {
        Unanswered(folder, TImportQuestion::Incomplete, flags);
        return;
    }

    terminal_.Message(QStringLiteral("Album w folderze %1 nie ma wykonawcy lub tytułu.\n"
                                     "(Enter przyjmuje podpowiedź w nawiasie, „-” pomija album, Ctrl+D przerywa "
                                     "import.)")
                          .arg(folder));
    TSearchAlbum answer = suggestion;
    // Each entry points into answer, so each prompt shows the current value of its field as the
    // suggestion, in the order artist, album, year.
    const struct {
        QString Caption;
        QString *Field;
    } edits[] = {
        {QStringLiteral("Wykonawca"), &answer.Artist},
        {QStringLiteral("Album"), &answer.Album},
        {QStringLiteral("Rok wydania"), &answer.Year},
    };
    for (const auto &edit : edits) {
        const std::optional<QString> line = terminal_.Ask(Suggested(edit.Caption, *edit.Field));
        // End of input at any of the three prompts stops the whole import, even after earlier
        // fields were answered.
        if (!line) {
            StoppedByUser(folder, flags);
            return;
        }
        const QString text = line->trimmed();
        if (text == QLatin1String("-")) {
            Skip(folder, TImportQuestion::Incomplete, flags);
            return;
        }
        // Answers are trimmed, and an empty one keeps the suggestion.
        if (!text.isEmpty())
            *edit.Field = text;
    }
    if (answer.Artist.isEmpty() || answer.Album.isEmpty()) {
        // "Kontynuuj wyszukiwanie" stays disabled without both.
        Skip(folder, TImportQuestion::Incomplete, flags);
        return;
    }
    // The candidate changes only here, so a skip or a stop at any prompt leaves it as it was.
    candidate.Artist = answer.Artist;
    candidate.Album = answer.Album;
    candidate.Year = answer.Year;
    flags.StopScan = false;
}

void TImportAnswers::ShowDuplicatePage(const QString &folder, TSearchAlbum &candidate, TScanFlags &flags)
{
    // SkipExisting wins over asking; with no terminal to ask, the import stops.
    if (options_.SkipExisting) {
        Skip(folder, TImportQuestion::Existing, flags);
        return;
    }
    if (!terminal_.CanAsk()) {
        Unanswered(folder, TImportQuestion::Existing, flags);
        return;
    }
    terminal_.Message(QStringLiteral("Album „%1” wykonawcy „%2” już jest w bibliotece, a folder %3 ma te same dane.\n"
                                     "(Podaj inny tytuł, np. z numerem dysku; Enter pomija album, Ctrl+D przerywa "
                                     "import.)")
                          .arg(AlbumNodeText(candidate.Year, candidate.Album), candidate.Artist, folder));
    const std::optional<QString> line = terminal_.Ask(QStringLiteral("Nowy tytuł albumu: "));
    if (!line) {
        StoppedByUser(folder, flags);
        return;
    }
    const QString title = line->trimmed();
    // An empty title skips the album; any other title replaces only Album, keeping artist and
    // year.
    if (title.isEmpty()) {
        Skip(folder, TImportQuestion::Existing, flags);
        return;
    }
    candidate.Album = title;
    flags.StopScan = false;
}

// Only one skipped folder is remembered; a later Skip overwrites it, so the reason must be taken
// per album.
void TImportAnswers::Skip(const QString &folder, TImportQuestion reason, TScanFlags &flags)
{
    // "Pomiń album".
    flags.SkipAlbum = true;
    flags.StopScan = false;
    skippedFolder_ = folder;
    skipReason_ = reason;
}

// Records a stop that no answer caused; ImportCommand reads it through Stop() and ends the loop
// over trees.
void TImportAnswers::Unanswered(const QString &folder, TImportQuestion question, TScanFlags &flags)
{
    // "Przerwij".
    flags.StopScan = true;
    stop_ = TStop{question, folder, false};
}

void TImportAnswers::StoppedByUser(const QString &folder, TScanFlags &flags)
{
    flags.StopScan = true;
    stop_ = TStop{TImportQuestion::None, folder, true};
}

// Only the matching folder returns the reason, and it is cleared, so a second call for the same
// folder gives None.
TImportQuestion TImportAnswers::TakeSkipReason(const QString &folder)
{
    if (folder != skippedFolder_)
        return TImportQuestion::None;
    skippedFolder_.clear();
    const TImportQuestion reason = skipReason_;
    skipReason_ = TImportQuestion::None;
    return reason;
}

// Forwards to the application together with this progress.
void TImportAnswers::ResetAlbumTotals()
{
    app_.ResetAlbumTotals(progress_);
}

QString TImportAnswers::StatusText() const
{
    return progress_.StatusText();
}
