#pragma once

#include <QString>

class TApplication;
class TQuestion;
class TValueDialog;

// What the attribute edits need of the main window's views.
class TEditingViews {
public:
    virtual ~TEditingViews() = default;

    // The selected node of the library tree: -1 none, 0 artist, 1 album.
    virtual int SelectedLevel() const = 0;
    virtual QString SelectedNodeText() const = 0;

    // The track list gets the keyboard focus.
    virtual void FocusTrackView() = 0;

    // The selected album node gets the text and moves to its sorted place;
    // without a selected album node the tree is rebuilt instead.
    virtual void SetAlbumNodeText(const QString &text) = 0;
    // ShowAlbumInfo: the info panel from the current album.
    virtual void ShowAlbumInfo() = 0;
    // Library and playlist trees rebuilt, the album view kept; then the first
    // node whose text contains the text (letter case ignored) is selected.
    virtual void RebuildTreesAndSelect(const QString &text) = 0;
    // After a track file was deleted: the album selected in the tree listed
    // again (in the playlist view the deleted track's row goes instead).
    virtual void ReloadAfterDelete() = 0;
};

// The six attribute edits of the menu "Edycja": each asks for the new value
// through the edit dialog and carries it through the file system, the album
// description file, the library index and the views.
//
// Refusals (the dialog keeps "Zapisz zmiany" disabled, and the edit checks
// again after confirmation): an empty or blank-only track name, album title
// or artist, and a blank-only year; a track name with a path separator, or
// "." or "..". A rename onto an existing
// file and a rename or delete the file system does not do raise a TError
// naming the file, before anything else was changed.
class TAttributeEditing {
public:
    TAttributeEditing(TApplication &app, TEditingViews &views, TValueDialog &dialog, TQuestion &question);

    // "Zmień nazwę utworu", "Nazwa albumu", "Rok wydania", "Wykonawca",
    // "Gatunek muzyczny", "Usuń utwór z komputera" (into the desktop's
    // trash). True when something was changed.
    bool RenameTrack();
    bool ChangeAlbumTitle();
    bool ChangeReleaseYear();
    bool ChangeArtist();
    bool ChangeGenre();
    bool DeleteTrack();

    // The rules the dialog's "Zapisz zmiany" applies besides the change.
    static bool IsAcceptableTrackName(const QString &name);
    // Album title, artist: not empty and not blanks only (TextChars::IsBlankName).
    static bool IsAcceptableName(const QString &name);
    // A year may be empty (a year-less album), but not blanks only.
    static bool IsAcceptableYear(const QString &year);

    // Texts.
    static QString DeleteQuestion(const QString &trackFile);
    static QString RenameFailedText(const QString &from, const QString &to);
    static QString TargetExistsText(const QString &path);
    static QString DeleteFailedText(const QString &path);
    // Asked after the question above when the file cannot go to the trash.
    static QString NoTrashQuestion(const QString &trackFile);
    static QString GenreStatus(int count);

private:
    // "Nazwa albumu" (year false) or "Rok wydania" (year true): the index,
    // the description file and the album's node.
    bool ChangeAlbumTitleOrYear(bool year);
    // The track acted on: folder (ending in the separator) and file name.
    void SplitTrackPath(QString &folder, QString &fileName) const;

    TApplication &app_;
    TEditingViews &views_;
    TValueDialog &dialog_;
    TQuestion &question_;
};
