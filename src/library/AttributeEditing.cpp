/*
 * Carries out the menu's attribute edits: each one asks for a value through the dialog, passing a
 * TValueRequest that holds the page, heading, previous value, status and acceptance check. After
 * the dialog closes it checks the answer again, then carries the change through the file system,
 * the album description file (TAlbumFile), the library index and the views. The track edits share
 * SplitTrackPath, and the title and year edits share ChangeAlbumTitleOrYear. A file-system failure
 * throws TError before the description file, index or views are touched.
 */
#include "library/AttributeEditing.h"

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "audio/GenreTable.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "catalog/TrackRow.h"
#include "library/ImportDialogs.h"
#include "library/ValueDialog.h"
#include "platform/Error.h"
#include "platform/TextChars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// True when both paths name one existing file (a letter-case change on a
// file system that ignores letter case).
bool SameFile(const QString &a, const QString &b)
{
    // Compares device and inode numbers, so two spellings of one path match only when they reach
    // the same file.
    struct stat first {};
    struct stat second {};
    // If either path cannot be stat'ed, they do not count as one file, so a rename onto an
    // existing path is refused.
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    // For example, "Song.mp3" and "song.mp3" on a file system that ignores letter case give equal
    // device and inode, which lets a case-only rename through.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

// Only references are kept, so the application, views, dialog and question must outlive this
// object.
TAttributeEditing::TAttributeEditing(TApplication &app, TEditingViews &views, TValueDialog &dialog, TQuestion &question)
    : app_(app), views_(views), dialog_(dialog), question_(question)
{}

// The entry is appended to the track's folder to form the rename target. A separator or NUL would
// make the target point somewhere other than a plain file in that folder, and "." or ".." name
// folders.
bool TAttributeEditing::IsAcceptableTrackName(const QString &name)
{
    if (TextChars::IsBlankName(name) || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

bool TAttributeEditing::IsAcceptableName(const QString &name)
{
    return !TextChars::IsBlankName(name);
}

bool TAttributeEditing::IsAcceptableYear(const QString &year)
{
    // An empty year is accepted, but a year made only of blanks is refused.
    return year.isEmpty() || !TextChars::IsBlankName(year);
}

QString TAttributeEditing::DeleteQuestion(const QString &trackFile)
{
    // The question quotes the track cell as it is, while the failure texts convert paths with
    // native separators.
    return QStringLiteral("Czy na pewno mam usunąć plik: \"") + trackFile + QLatin1Char('"');
}

QString TAttributeEditing::RenameFailedText(const QString &from, const QString &to)
{
    return QStringLiteral("Nie udało się zmienić nazwy pliku \"") + QDir::toNativeSeparators(from) +
           QStringLiteral("\" na \"") + QDir::toNativeSeparators(to) + QStringLiteral("\".");
}

QString TAttributeEditing::TargetExistsText(const QString &path)
{
    return QStringLiteral("Plik \"") + QDir::toNativeSeparators(path) +
           QStringLiteral("\" już istnieje. Nazwa utworu nie została zmieniona.");
}

namespace {

// Whether the trash in the user's data folder can take files (the data
// folder is made when missing, as the desktop's folders are). A file on
// another disk may go to that disk's own trash instead. Without it nothing is
// moved: Qt 6.4 would take the working folder for a trash it cannot find.
bool HomeTrashUsable()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The data folder is created here if it is missing; if there is no location, or it cannot be
    // made, the trash counts as unusable.
    if (data.isEmpty() || !QDir().mkpath(data))
        return false;
    const QFileInfo trash(data + QStringLiteral("/Trash"));
    // An existing Trash must be a writable folder. Otherwise the data folder itself must be
    // writable, so that the trash can be created inside it.
    if (trash.exists())
        return trash.isDir() && trash.isWritable();
    return QFileInfo(data).isWritable();
}

} // namespace

QString TAttributeEditing::NoTrashQuestion(const QString &trackFile)
{
    return QStringLiteral("Nie można przenieść pliku \"") + trackFile +
           QStringLiteral("\" do kosza. Czy mam usunąć go na zawsze? Tego nie będzie można cofnąć.");
}

QString TAttributeEditing::DeleteFailedText(const QString &path)
{
    return QStringLiteral("Nie udało się usunąć pliku \"") + QDir::toNativeSeparators(path) + QStringLiteral("\".");
}

QString TAttributeEditing::GenreStatus(int count)
{
    return QStringLiteral("Dostępnych gatunków: ") + QString::number(count);
}

void TAttributeEditing::SplitTrackPath(QString &folder, QString &fileName) const
{
    const TMarlowInfo &info = app_.Info();
    // In the playlist view CurrentFolder is empty and the track cell holds the full path, so the
    // split still works. For example, "/music/a/" + "01.mp3" puts the last slash at index 8,
    // giving "/music/a/" and "01.mp3". With no slash, the folder is empty.
    const QString path = info.Path.CurrentFolder + info.Temp.Grid.CurrentTrackFile;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    folder = path.left(slash + 1);
    fileName = path.mid(slash + 1);
}

bool TAttributeEditing::RenameTrack()
{
    TMarlowInfo &info = app_.Info();
    QString folder;
    QString fileName;
    SplitTrackPath(folder, fileName);
    if (fileName.isEmpty())
        return false;
    // The base name is the file name with the extension's characters, as counted by
    // ExtensionLength, cut off. The user edits only this base.
    const QString extension = FormatKey(fileName);
    const QString base = fileName.left(fileName.size() - ExtensionLength(extension));

    QString entry;
    // The status line shows the full current file name. The dialog uses the same acceptance check
    // as the recheck below.
    const TValueRequest request{TEditPage::Name, QStringLiteral("Nowa nazwa utworu"), base,
                                base + QLatin1Char('.') + extension, &IsAcceptableTrackName};
    // A cancelled dialog, an unchanged base or an unacceptable entry all return false with nothing
    // changed.
    if (!dialog_.Edit(request, entry) || entry == base || !IsAcceptableTrackName(entry))
        return false;

    const QString newName = entry + QLatin1Char('.') + extension;
    const QString from = folder + fileName;
    const QString to = folder + newName;
    // An existing target is refused unless it is the same file, which is what allows renames that
    // only change letter case.
    if (QFileInfo::exists(to) && !SameFile(from, to))
        throw TError(TargetExistsText(to));
    if (!QFile::rename(from, to))
        throw TError(RenameFailedText(from, to));

    // The ranking moves from the old file name to the new one, using the ranking held for the
    // current track. This happens only after the rename has succeeded.
    TAlbumFile album(folder);
    album.DeleteRanking(fileName);
    album.WriteRanking(newName, info.Temp.Grid.CurrentTrackRanking);

    // In the playlist view the row names the track by its full path.
    const QString cell = info.Path.CurrentFolder.isEmpty() ? to : newName;
    // The selected row's file-name cell and the stored current track file must both change, or
    // later edits would act on the old name.
    app_.Tracks().SetCellText(app_.Tracks().SelectedRow(), ColumnFileName, cell);
    info.Temp.Grid.CurrentTrackFile = cell;
    const auto &options = info.Settings.Options;
    // Under these options the title column is derived from the file name through FileNamePart, so
    // both the cell and the stored title are refreshed. Otherwise the title is left alone.
    if (!options.ShowID3 || options.NoneID3 == 1) {
        const QString title = FileNamePart(newName, options.CharNameSong, extension);
        app_.Tracks().SetCellText(app_.Tracks().SelectedRow(), ColumnTitle, TitleCell(title));
        info.Temp.Grid.Title = title;
    }
    views_.FocusTrackView();
    return true;
}

bool TAttributeEditing::ChangeAlbumTitle()
{
    return ChangeAlbumTitleOrYear(false);
}

bool TAttributeEditing::ChangeReleaseYear()
{
    return ChangeAlbumTitleOrYear(true);
}

bool TAttributeEditing::ChangeAlbumTitleOrYear(bool year)
{
    TMarlowInfo &info = app_.Info();
    TAlbum &album = info.Album;
    // A single dialog serves both edits; year picks which album field is the previous value and
    // which acceptance check applies.
    const QString old = year ? album.CurrentYear : album.CurrentAlbum;
    bool (*const acceptable)(const QString &) = year ? &IsAcceptableYear : &IsAcceptableName;
    const TValueRequest request{TEditPage::Name,
                                year ? QStringLiteral("Nowy rok wydania") : QStringLiteral("Nowa nazwa albumu"), old,
                                old, acceptable};
    QString entry;
    if (!dialog_.Edit(request, entry) || entry == old || !acceptable(entry))
        return false;
    // The field that is not being edited keeps its current value, so the index receives a complete
    // year and title pair.
    const QString newYear = year ? entry : album.CurrentYear;
    const QString newTitle = year ? album.CurrentAlbum : entry;
    TLibraryIndex index(info.Path.LibraryIndexPath);
    // If the artist already has an album with this year and title, nothing is written and false is
    // returned.
    if (index.IsDuplicateAlbum(album.CurrentArtist, newYear, newTitle))
        return false;

    // The index is looked up by the old artist, year and title. That is why CurrentYear and
    // CurrentAlbum are only overwritten after this call.
    index.ChangeAlbumTitleOrYear(album.CurrentArtist, album.CurrentYear, album.CurrentAlbum, info.Path.CurrentFolder,
                                 newYear, newTitle);
    TAlbumFile file(info.Path.CurrentFolder);
    if (year)
        file.WriteYear(entry);
    else
        file.WriteAlbum(entry);
    // The node gets its new text before the album fields change; ShowAlbumInfo then reads the
    // updated fields.
    views_.SetAlbumNodeText(AlbumNodeText(newYear, newTitle));
    album.CurrentYear = newYear;
    album.CurrentAlbum = newTitle;
    views_.ShowAlbumInfo();
    return true;
}

bool TAttributeEditing::ChangeArtist()
{
    TMarlowInfo &info = app_.Info();
    TAlbum &album = info.Album;
    const bool artistNode = views_.SelectedLevel() == 0;
    // On an artist node (level 0) the whole artist is renamed. Otherwise only the current album
    // moves to the artist that was entered.
    const QString old = artistNode ? views_.SelectedNodeText() : album.CurrentArtist;
    QString entry;
    const TValueRequest request{TEditPage::Name, QStringLiteral("Nowa nazwa wykonawcy"), old, old, &IsAcceptableName};
    if (!dialog_.Edit(request, entry) || entry == old || !IsAcceptableName(entry))
        return false;

    TLibraryIndex index(info.Path.LibraryIndexPath);
    if (artistNode) {
        // RenameArtist returns the index entries it changed, and each of their folders gets the
        // new artist written into its description file.
        for (const TIndexEntry &moved : index.RenameArtist(old, entry))
            TAlbumFile(moved.Folder).WriteArtist(entry);
        // The album shown may be one of the artist's.
        if (album.CurrentArtist.compare(old, Qt::CaseInsensitive) == 0)
            album.CurrentArtist = entry;
    } else {
        // The index is keyed by the old artist, so it is updated before CurrentArtist is replaced
        // below.
        index.MoveAlbumToArtist(album.CurrentArtist, album.CurrentYear, album.CurrentAlbum, info.Path.CurrentFolder,
                                entry);
        TAlbumFile(info.Path.CurrentFolder).WriteArtist(entry);
        album.CurrentArtist = entry;
    }
    // The trees are rebuilt from the index, and the first node containing the new name gets
    // selected.
    views_.RebuildTreesAndSelect(entry);
    return true;
}

bool TAttributeEditing::ChangeGenre()
{
    TMarlowInfo &info = app_.Info();
    const bool artistNode = views_.SelectedLevel() == 0;
    // On an artist node there is no single previous genre, so the previous value is empty and the
    // dialog cannot save an empty entry.
    const QString artist = artistNode ? views_.SelectedNodeText() : QString();
    const QString previous = artistNode ? QString() : TAlbumFile(info.Path.CurrentFolder).ReadGenre();
    QString entry;
    // No acceptance check is given, so any entry that differs from the previous value, including
    // an empty one for an album, is taken.
    const TValueRequest request{
        TEditPage::Genre, QString(), previous, GenreStatus(static_cast<int>(GenreNames().size())), {}};
    if (!dialog_.Edit(request, entry) || entry == previous)
        return false;

    if (artistNode) {
        TLibraryIndex index(info.Path.LibraryIndexPath);
        // An artist that is missing from the index gets no changes.
        if (!index.ArtistExists(artist))
            return false;
        // Each of the artist's albums gets the genre in its description file. The index, the
        // current album's CurrentGenre and the info panel are left as they are.
        for (const TIndexEntry &entryOfArtist : index.ListAlbums(artist))
            TAlbumFile(entryOfArtist.Folder).WriteGenre(entry);
        return true;
    }
    TAlbumFile(info.Path.CurrentFolder).WriteGenre(entry);
    // For a single album, the remembered genre and the panel are updated to match the file.
    info.Album.CurrentGenre = entry;
    views_.ShowAlbumInfo();
    return true;
}

bool TAttributeEditing::DeleteTrack()
{
    TMarlowInfo &info = app_.Info();
    QString folder;
    QString fileName;
    SplitTrackPath(folder, fileName);
    if (fileName.isEmpty())
        return false;
    // Asked before anything is touched; declining returns false.
    if (!question_.AskYesNo(DeleteQuestion(info.Temp.Grid.CurrentTrackFile)))
        return false;
    const QString path = folder + fileName;
    // The file goes to the desktop's trash, from where it can be restored;
    // only where it cannot go there is it deleted for good, when the user
    // agrees to that too.
    if (!HomeTrashUsable() || !QFile::moveToTrash(path)) {
        // This second question comes only when the trash is unusable or the move failed. Declining
        // it leaves the file in place.
        if (!question_.AskYesNo(NoTrashQuestion(info.Temp.Grid.CurrentTrackFile)))
            return false;
        // A failed removal throws before the ranking is dropped, so the description file still
        // matches the folder.
        if (!QFile::remove(path))
            throw TError(DeleteFailedText(path));
    }
    // The ranking is dropped only once the file is gone, whether it was moved to the trash or
    // deleted.
    TAlbumFile(folder).DeleteRanking(fileName);
    views_.ReloadAfterDelete();
    return true;
}
