#pragma once

#include "library/ImportDialogs.h"

#include <QString>

#include <optional>

class TApplication;
class TTerminal;
class TTerminalProgress;

// How the import's questions are answered from the command line.
struct TImportAnswerOptions {
    bool Yes = false;            // an album without artist or title takes them from its folder path
    bool SkipExisting = false;   // an album already in the library is skipped
    bool SkipIncomplete = false; // an album without artist or title is skipped
};

// Why an album was skipped, or which question stopped the import.
enum class TImportQuestion {
    None,
    Existing,   // the album's year and title already stand under its artist
    Incomplete, // the album has no artist or no title
};

// The album parameters dialog of the import and the main window's part in
// it, for a terminal. The two questions are answered by the options; with
// no option for a question it is put to the user when standard input is a
// terminal, and otherwise it stops the import as "Przerwij" would (the
// albums written before stay), naming the options that answer it.
//
// At the prompt of an album without artist or title, Enter takes the
// suggestion in brackets, "-" skips the album and the end of input (Ctrl+D)
// stops the import; at the prompt of an album already present, a new title
// goes on with it, Enter skips it and the end of input stops the import.
class TImportAnswers : public TAlbumParametersDialog, public TLibraryViews {
public:
    TImportAnswers(TApplication &app, TTerminalProgress &progress, TTerminal &terminal, TImportAnswerOptions options);

    // TAlbumParametersDialog
    void ClearParametersPage() override {}
    void ShowParametersPage(const QString &folder, const QStringList &pathParts, TSearchAlbum &candidate,
                            TScanFlags &flags) override;
    void FillDuplicatePage(const TSearchAlbum &) override {}
    void ShowDuplicatePage(const QString &folder, TSearchAlbum &candidate, TScanFlags &flags) override;

    // TLibraryViews: nothing to show but the progress.
    void ResetAlbumTotals() override;
    void ResetViews(bool, bool) override {}
    QString StatusText() const override;
    void ShowStartPage() override {}
    void DeleteSelectedNode(bool) override {}
    void SetTrayIconActive(bool) override {}
    void ShowTrayBalloon(const QString &, const QString &, int) override {}

    // Why the album of folder was skipped (None when it was not); asked once
    // per album, after it was handled.
    TImportQuestion TakeSkipReason(const QString &folder);

    // The question nobody could answer, which stopped the import, with its
    // album's folder; or the user's own stop at a prompt.
    struct TStop {
        TImportQuestion Question = TImportQuestion::None;
        QString Folder;
        bool ByUser = false;
    };
    const std::optional<TStop> &Stop() const { return stop_; }

private:
    void Skip(const QString &folder, TImportQuestion reason, TScanFlags &flags);
    void Unanswered(const QString &folder, TImportQuestion question, TScanFlags &flags);
    void StoppedByUser(const QString &folder, TScanFlags &flags);

    TApplication &app_;
    TTerminalProgress &progress_;
    TTerminal &terminal_;
    TImportAnswerOptions options_;
    QString skippedFolder_;
    TImportQuestion skipReason_ = TImportQuestion::None;
    std::optional<TStop> stop_;
};
