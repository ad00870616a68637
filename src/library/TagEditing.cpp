#include "library/TagEditing.h"

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "catalog/TrackRow.h"
#include "platform/Error.h"

#include <QDir>
#include <QtMath>

namespace {

enum TFieldIndex { FieldTrack, FieldYear, FieldSong, FieldArtist, FieldAlbum, FieldGenre, FieldComment };

} // namespace

TTagEditing::TTagEditing(TApplication &app, TProgress &progress, TTagEditorViews &views)
    : app_(app), progress_(progress), views_(views)
{}

QString TTagEditing::TrackPath() const
{
    const TMarlowInfo &info = app_.Info();
    return info.Path.CurrentFolder + info.Temp.Grid.CurrentTrackFile;
}

bool TTagEditing::HasTag(int kind)
{
    return app_.AudioLibrary().DllExistsTag(kind, TrackPath());
}

TTagFields TTagEditing::Read()
{
    TAudioLibrary &audio = app_.AudioLibrary();
    const QString path = TrackPath();
    const QString format = FormatKey(path);
    TTagFields fields;
    fields.Track = audio.DllReadTrack(path, format);
    fields.Year = audio.DllReadYear(path, format);
    fields.Song = audio.DllReadTitle(path, format);
    fields.Artist = audio.DllReadArtist(path, format);
    fields.Album = audio.DllReadAlbum(path, format);
    fields.Genre = audio.DllReadGenre(path, format);
    fields.Comment = audio.DllReadComment(path, format);
    return fields;
}

QString TTagEditing::FailedLine(const QString &path, const QString &problem)
{
    const QString shown = QDir::toNativeSeparators(path);
    return problem.isEmpty() ? shown : shown + QStringLiteral(" (") + problem + QLatin1Char(')');
}

QString TTagEditing::FailedText(const QStringList &lines)
{
    return QStringLiteral("Nie udało się zapisać tagów do pliku:\n") + lines.join(QLatin1Char('\n'));
}

bool TTagEditing::WriteField(int field, const QString &value, const QString &path)
{
    // The binding counts a write only when the field reads back as written
    // (in the reader's spelling: the year's number, a genre number's name).
    using TWrite = bool (TAudioLibrary::*)(const QString &, const QString &, const QString &);
    static constexpr TWrite Writes[] = {
        &TAudioLibrary::DllWriteTrack,   &TAudioLibrary::DllWriteYear,  &TAudioLibrary::DllWriteTitle,
        &TAudioLibrary::DllWriteArtist,  &TAudioLibrary::DllWriteAlbum, &TAudioLibrary::DllWriteGenre,
        &TAudioLibrary::DllWriteComment,
    };
    if (field < FieldTrack || field > FieldComment)
        return false;
    return (app_.AudioLibrary().*Writes[field])(value, path, FormatKey(path));
}

void TTagEditing::Save(const TTagFields &fields, const TApplyToAll &boxes)
{
    TMarlowInfo &info = app_.Info();
    const bool showId3 = info.Settings.Options.ShowID3;
    QStringList failed;
    QStringList failedLines;
    TAudioLibrary &audio = app_.AudioLibrary();
    // Called right after the write that did not take, while the tag library
    // still knows why.
    const auto fail = [&failed, &failedLines, &audio](const QString &path) {
        if (failed.contains(path))
            return;
        failed << path;
        failedLines << FailedLine(path, audio.LastWriteProblem());
    };
    std::exception_ptr error;

    progress_.SetBusy(true);
    try {
        info.Temp.ProgressPosition = 0.0;
        views_.SetProgress(0);
        views_.ShowProgress(true);
        const bool all = boxes.Any();
        TTrackList &tracks = app_.Tracks();
        const int rows = tracks.RowCount();
        const double step = rows > 0 ? 100.0 / rows : 100.0;
        const QString path = TrackPath();
        const int focused = tracks.SelectedRow();

        bool took[FieldComment + 1] = {};
        const auto write = [&](int field, const QString &value) {
            took[field] = WriteField(field, value, path);
            if (!took[field])
                fail(path);
        };
        write(FieldTrack, fields.Track);
        write(FieldSong, fields.Song);
        if (!all) {
            write(FieldYear, fields.Year);
            write(FieldArtist, fields.Artist);
            write(FieldAlbum, fields.Album);
            write(FieldGenre, fields.Genre);
            write(FieldComment, fields.Comment);
        }

        if (showId3 && focused >= 0) {
            if (took[FieldTrack])
                tracks.SetCellText(focused, ColumnNumber, NumberCell(fields.Track));
            if (took[FieldSong])
                tracks.SetCellText(focused, ColumnTitle, TitleCell(fields.Song));
            if (!all) {
                const struct {
                    int Field;
                    int Column;
                    const QString &Value;
                } cells[] = {{FieldGenre, ColumnGenre, fields.Genre},
                             {FieldArtist, ColumnArtist, fields.Artist},
                             {FieldAlbum, ColumnAlbum, fields.Album},
                             {FieldYear, ColumnYear, fields.Year}};
                for (const auto &cell : cells)
                    if (took[cell.Field])
                        tracks.SetCellText(focused, cell.Column, TagCell(cell.Value));
            }
        }

        if (all) {
            for (int row = 0; row < rows; ++row) {
                info.Temp.ProgressPosition += step;
                views_.SetProgress(qRound(info.Temp.ProgressPosition));
                progress_.ProcessEvents();
                const QString file = info.Path.CurrentFolder + tracks.Row(row).Cells[ColumnFileName];
                bool rowTook[FieldComment + 1] = {};
                const struct {
                    bool Checked;
                    int Field;
                    const QString &Value;
                } order[] = {{boxes.Year, FieldYear, fields.Year},
                             {boxes.Artist, FieldArtist, fields.Artist},
                             {boxes.Album, FieldAlbum, fields.Album},
                             {boxes.Genre, FieldGenre, fields.Genre},
                             {boxes.Comment, FieldComment, fields.Comment}};
                for (const auto &entry : order) {
                    if (!entry.Checked)
                        continue;
                    rowTook[entry.Field] = WriteField(entry.Field, entry.Value, file);
                    if (!rowTook[entry.Field])
                        fail(file);
                }
                if (showId3) {
                    const struct {
                        bool Checked;
                        int Field;
                        int Column;
                        const QString &Value;
                    } cells[] = {{boxes.Genre, FieldGenre, ColumnGenre, fields.Genre},
                                 {boxes.Artist, FieldArtist, ColumnArtist, fields.Artist},
                                 {boxes.Album, FieldAlbum, ColumnAlbum, fields.Album},
                                 {boxes.Year, FieldYear, ColumnYear, fields.Year}};
                    for (const auto &cell : cells)
                        if (cell.Checked && rowTook[cell.Field])
                            tracks.SetCellText(row, cell.Column, TagCell(cell.Value));
                }
            }
        }
    } catch (...) {
        error = std::current_exception();
    }

    // Always: bar at 100, pause, boxes unchecked, bar hidden, busy state left.
    try {
        views_.SetProgress(100);
        views_.Finish();
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    views_.ShowProgress(false);
    progress_.SetBusy(false);
    if (error)
        std::rethrow_exception(error);
    if (!failed.isEmpty())
        throw TError(FailedText(failedLines));
}
