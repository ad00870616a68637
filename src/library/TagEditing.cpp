/*
 * Reads the selected track's tag fields through the application's audio library and saves edited
 * fields, either into that one file or, when any apply-to-all box is checked, also into every row
 * of the track list. Save turns the fields into index lists (the selected file's own fields and
 * the checked ones). It finds the row listing the selected file so that file is written only once.
 * All writes run inside one write group, and the group's end can still cancel fields that seemed
 * to take. Track cells are updated from the resulting took flags, the finishing steps always run,
 * and a caught exception outranks the report of files that did not take.
 */
#include "library/TagEditing.h"

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "catalog/TrackRow.h"
#include "platform/Error.h"

#include <QDir>
#include <QScopeGuard>
#include <QtMath>

#include <array>
#include <vector>

namespace {

// Indexes in the order of TTagFields; WriteFields indexes its Fields and valueOf tables by them
// and Save sizes its took arrays as FieldComment + 1, so all of these must keep this order.
enum TFieldIndex { FieldTrack, FieldYear, FieldSong, FieldArtist, FieldAlbum, FieldGenre, FieldComment };

} // namespace

TTagEditing::TTagEditing(TApplication &app, TProgress &progress, TTagEditorViews &views)
    : app_(app), progress_(progress), views_(views)
{}

QString TTagEditing::TrackPath() const
{
    const TMarlowInfo &info = app_.Info();
    // No separator is inserted here: the folder and the file name are joined as they stand.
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
    // One format key, taken from the path, serves all seven reads.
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
    // With an empty problem only the path is shown; for example the path C:/m/a.mp3 with the
    // problem "brak miejsca na dysku" becomes "C:\m\a.mp3 (brak miejsca na dysku)" on Windows.
    return problem.isEmpty() ? shown : shown + QStringLiteral(" (") + problem + QLatin1Char(')');
}

QString TTagEditing::FailedText(const QStringList &lines)
{
    return QStringLiteral("Nie udało się zapisać tagów do pliku:\n") + lines.join(QLatin1Char('\n'));
}

bool TTagEditing::WriteFields(const QString &path, const QList<int> &fields, const TTagFields &values, bool took[])
{
    // The binding counts a field written only when it reads back as written
    // (in the reader's spelling: the year's number, a genre number's name).
    using TField = TAudioLibrary::TField;
    static constexpr TField Fields[] = {TField::Track, TField::Year,  TField::Title,  TField::Artist,
                                        TField::Album, TField::Genre, TField::Comment};
    const QString *const valueOf[] = {&values.Track, &values.Year,  &values.Song,   &values.Artist,
                                      &values.Album, &values.Genre, &values.Comment};
    TAudioLibrary::TFieldWrites writes;
    // The writes keep the order of fields, so written[i] below answers fields[i].
    for (const int field : fields)
        writes.append({Fields[field], *valueOf[field]});
    const QList<bool> written = app_.AudioLibrary().WriteFields(writes, path, FormatKey(path));
    bool all = true;
    // took is indexed by field index, so entries for fields not in the list keep their earlier
    // value; an empty list returns true.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        took[fields[i]] = written[i];
        all = all && written[i];
    }
    return all;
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
        // One line per file, even when several writes to the same file fail.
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
        // Any checked box switches from the single-file save to writing every row.
        const bool all = boxes.Any();
        TTrackList &tracks = app_.Tracks();
        const int rows = tracks.RowCount();
        // For example, 8 rows give 12.5 per row, so the bar reaches 100 after the last row; with
        // no rows the loop never runs.
        const double step = rows > 0 ? 100.0 / rows : 100.0;
        const QString path = TrackPath();
        const int focused = tracks.SelectedRow();
        const auto rowPath = [&](int row) { return info.Path.CurrentFolder + tracks.Row(row).Cells[ColumnFileName]; };

        // The selected file: number and title, and without the boxes the
        // other five fields, in this order.
        QList<int> own{FieldTrack, FieldSong};
        if (!all)
            own << FieldYear << FieldArtist << FieldAlbum << FieldGenre << FieldComment;
        // The checked fields, in the order year, artist, album, genre, comment.
        QList<int> checked;
        const std::pair<bool, int> boxOrder[] = {{boxes.Year, FieldYear},
                                                 {boxes.Artist, FieldArtist},
                                                 {boxes.Album, FieldAlbum},
                                                 {boxes.Genre, FieldGenre},
                                                 {boxes.Comment, FieldComment}};
        for (const auto &[isChecked, field] : boxOrder) {
            if (isChecked)
                checked << field;
        }

        // A file is written once: when the boxes reach the selected file
        // too, its number and title go into the same write as its row's
        // fields (the focused row's, else the first row listing it).
        int ownRow = -1;
        if (all) {
            // Prefers the focused row when it lists the selected file, else the first row that
            // does; with no such row ownRow stays -1 and the file gets its own separate write
            // below.
            if (focused >= 0 && focused < rows && rowPath(focused) == path)
                ownRow = focused;
            for (int row = 0; ownRow < 0 && row < rows; ++row) {
                if (rowPath(row) == path)
                    ownRow = row;
            }
        }

        // The focused row's cells of the selected file's fields that took.
        const auto showOwn = [&](const bool took[]) {
            // Cells change only when ID3 display is on and a row is focused.
            if (!showId3 || focused < 0)
                return;
            if (took[FieldTrack])
                tracks.SetCellText(focused, ColumnNumber, NumberCell(fields.Track));
            if (took[FieldSong])
                tracks.SetCellText(focused, ColumnTitle, TitleCell(fields.Song));
            // Without boxes the other fields are shown here too; with boxes they are shown per row
            // after the writes. Comment has no column.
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
        };

        // The writes reach the files together at the end (one wait for the
        // disk for the album); the cells show what the files took then.
        using TTook = std::array<bool, FieldComment + 1>;
        TTook ownTook{};
        // One took array per row, only when rows are written; otherwise the row loops below do
        // nothing.
        std::vector<TTook> rowTook(all ? size_t(rows) : 0, TTook{});
        {
            audio.BeginWriteGroup();
            // Ending the group in a scope guard also ends it when a write throws. Each file the
            // end reports clears the took flags of the selected file or of every row listing it,
            // so no cell shows a value the file did not keep.
            auto group = qScopeGuard([&] {
                for (const TAudioLibrary::TFailedWrite &failure : audio.EndWriteGroup()) {
                    if (!failed.contains(failure.Path)) {
                        failed << failure.Path;
                        failedLines << FailedLine(failure.Path, failure.Problem);
                    }
                    if (failure.Path == path)
                        ownTook.fill(false);
                    for (int row = 0; row < int(rowTook.size()); ++row)
                        if (rowPath(row) == failure.Path)
                            rowTook[size_t(row)].fill(false);
                }
            });
            if (ownRow < 0 && !WriteFields(path, own, fields, ownTook.data()))
                fail(path);
            for (int row = 0; row < int(rowTook.size()); ++row) {
                info.Temp.ProgressPosition += step;
                views_.SetProgress(qRound(info.Temp.ProgressPosition));
                // Lets the window repaint the bar and handle events between writes.
                progress_.ProcessEvents();
                const QString file = rowPath(row);
                // The selected file's row gets its own fields plus the checked ones in one write;
                // for example, with Year and Genre checked it gets Track, Song, Year and Genre.
                if (!WriteFields(file, row == ownRow ? own + checked : checked, fields, rowTook[size_t(row)].data()))
                    fail(file);
            }
        }

        // When the selected file shared a row's write, its flags are that row's.
        showOwn(ownRow < 0 ? ownTook.data() : rowTook[size_t(ownRow)].data());
        // Each row shows only the checked fields that took.
        for (int row = 0; showId3 && row < int(rowTook.size()); ++row) {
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
                if (cell.Checked && rowTook[size_t(row)][cell.Field])
                    tracks.SetCellText(row, cell.Column, TagCell(cell.Value));
        }
    } catch (...) {
        // Kept so the finishing steps below still run before the error leaves.
        error = std::current_exception();
    }

    // Always: bar at 100, pause, boxes unchecked, bar hidden, busy state left.
    try {
        // An error here is kept only when none came earlier, so the first error wins.
        views_.SetProgress(100);
        views_.Finish();
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    views_.ShowProgress(false);
    progress_.SetBusy(false);
    // A thrown error outranks the report of files that did not take.
    if (error)
        std::rethrow_exception(error);
    if (!failed.isEmpty())
        throw TError(FailedText(failedLines));
}
