#pragma once

#include <QString>
#include <QStringList>

class TApplication;
class TProgress;

// The seven fields of the tag editor.
struct TTagFields {
    QString Track;
    QString Year;
    QString Song;
    QString Artist;
    QString Album;
    QString Genre;
    QString Comment;

    bool operator==(const TTagFields &) const = default;
};

// The five boxes: which fields go into every track of the track view.
struct TApplyToAll {
    bool Year = false;    // CheckBox1
    bool Artist = false;  // CheckBox2
    bool Album = false;   // CheckBox3
    bool Genre = false;   // CheckBox4
    bool Comment = false; // CheckBox5

    bool Any() const { return Year || Artist || Album || Genre || Comment; }
};

// What saving tags needs of the track view and the editor window.
class TTagEditorViews {
public:
    virtual ~TTagEditorViews() = default;

    // The editor's progress bar: shown or hidden, and its position.
    virtual void ShowProgress(bool visible) = 0;
    virtual void SetProgress(int percent) = 0;
    // The pause after the bar reached 100 %, then the five boxes unchecked
    // and the window repainted (the always-run last steps).
    virtual void Finish() = 0;
};

// Reading and saving the tags of the selected track (CurrentFolder +
// CurrentTrackFile) through the tag library.
//
// Each file is written once, with all of its fields together (one copy, one
// save, one read-back). A field is written when the tag library reports it
// written and it reads back as written; any other write is reported: after the always-run
// last steps a TError names every file whose tags did not take (with the
// reason, such as a full disk, when the tag library knows it), and the view
// shows no change for the fields of that file that did not take. The tag
// library leaves such a file as it was.
class TTagEditing {
public:
    TTagEditing(TApplication &app, TProgress &progress, TTagEditorViews &views);

    // Path and format key of the selected track.
    QString TrackPath() const;

    // Tag kinds present: 0 ID3v1, 1 ID3v2, 2 APE.
    bool HasTag(int kind);
    // Track, year, title, artist, album, genre and comment, in this order.
    TTagFields Read();

    // "Zapisz zmiany". Runs in the main window's busy state; the last steps
    // (bar at 100, pause, boxes unchecked, bar hidden, busy state left) run
    // also after an error.
    void Save(const TTagFields &fields, const TApplyToAll &boxes);

    // The message about writes that did not take: one line per file, each
    // made by FailedLine.
    static QString FailedText(const QStringList &lines);
    // The file's path, and why it could not be written when that is known
    // ("brak miejsca na dysku").
    static QString FailedLine(const QString &path, const QString &problem = {});

private:
    // Writes the fields (indexes in the order of TTagFields) into one file
    // in one go and marks in took those that took; true when all did.
    bool WriteFields(const QString &path, const QList<int> &fields, const TTagFields &values, bool took[]);

    TApplication &app_;
    TProgress &progress_;
    TTagEditorViews &views_;
};
