/*
 * Keeps the playlist files of one folder: it lists their names, vets a proposed name, and runs the
 * file steps of the playlist commands through TPlaylistFile. Every TPlaylistStore method first
 * passes its name through CheckPlaylistName, so a refused name throws TError before any path is
 * built or any file is touched. ListPlaylistNames walks subfolders too, while PlaylistExists looks
 * only at the folder's own entries.
 */
#include "playback/PlaylistModel.h"

#include "platform/TextChars.h"

#include "catalog/PlaylistFile.h"
#include "platform/Error.h"
#include "platform/PolishOrder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Compared with the lowered last three characters of a file name, so the extension matches in any
// letter case.
const QString Tnp = QStringLiteral("tnp");
// Byte limit of one file name, checked against the UTF-8 form of the name with its extension.
constexpr int MaxFileNameBytes = 255;

} // namespace

QStringList ListPlaylistNames(const QString &playlistFolder)
{
    QStringList paths;
    // Hidden files count too, and the search goes down into every subfolder.
    QDirIterator it(playlistFolder, {QStringLiteral("*.tnp")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // Sorted as whole paths, so files in a subfolder are ordered by the subfolder's path before
    // their own names.
    std::sort(paths.begin(), paths.end(), PolishLess);
    QStringList names;
    for (const QString &path : paths) {
        const QString fileName = QFileInfo(path).fileName();
        // Example: "Rock.TNP" gives "TNP", lowered to "tnp", and the name "Rock" (eight characters
        // less four).
        if (fileName.right(3).toLower() == Tnp)
            names << fileName.left(fileName.size() - 4);
    }
    return names;
}

QString PlaylistNameProblem(const QString &name)
{
    if (TextChars::IsBlankName(name))
        return QStringLiteral("Nazwa playlisty nie może być pusta.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("Nazwa playlisty nie może brzmieć „.” ani „..”.");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("Nazwa playlisty nie może zawierać znaków „/” ani „\\”: ") + name;
    // Any character below U+0020, and U+007F, counts as a control character here.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        return QStringLiteral("Nazwa playlisty nie może zawierać znaków sterujących.");
    // Counted in UTF-8 bytes, so a Polish letter such as "ł" takes two of the 255.
    if ((name + TPlaylistFile::Extension).toUtf8().size() > MaxFileNameBytes)
        return QStringLiteral("Nazwa playlisty jest za długa: system plików nie zapisze takiego pliku.");
    return {};
}

void CheckPlaylistName(const QString &name)
{
    const QString problem = PlaylistNameProblem(name);
    if (!problem.isEmpty())
        throw TError(problem);
}

bool PlaylistExists(const QString &playlistFolder, const QString &name)
{
    const QString wanted = name + TPlaylistFile::Extension;
    // Only the folder's own entries, hidden ones included; subfolders are not searched.
    const QStringList files = QDir(playlistFolder).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(files.begin(), files.end(),
                       [&](const QString &file) { return file.compare(wanted, Qt::CaseInsensitive) == 0; });
}

QString TPlaylistStore::PathOf(const QString &name) const
{
    return TPlaylistFile::PathOf(folder_, name);
}

void TPlaylistStore::NewPlaylist(const QString &name)
{
    CheckPlaylistName(name);
    TPlaylistFile(PathOf(name)).CreateEmpty();
}

bool TPlaylistStore::RenamePlaylist(const QString &oldName, const QString &newName)
{
    CheckPlaylistName(newName);
    // The check ignores letter case, so renaming "rock" to "Rock" finds the playlist's own file
    // and returns false. The old name is not checked, and a missing old file makes QFile::rename
    // return false.
    if (PlaylistExists(folder_, newName))
        return false;
    return QFile::rename(PathOf(oldName), PathOf(newName));
}

void TPlaylistStore::AddTrack(const QString &name, const QString &artist, const QString &year, const QString &album,
                              const QString &folder, const QString &fileName)
{
    CheckPlaylistName(name);
    TPlaylistFile(PathOf(name)).AddEntry(artist, year, album, folder, fileName);
}

void TPlaylistStore::RemoveTrack(const QString &name, const QString &artist, const QString &year, const QString &album,
                                 const QString &folder, const QString &fileName)
{
    CheckPlaylistName(name);
    TPlaylistFile(PathOf(name)).RemoveTrack(artist, year, album, folder, fileName);
}

void TPlaylistStore::ClearPlaylist(const QString &name)
{
    CheckPlaylistName(name);
    TPlaylistFile(PathOf(name)).Clear();
}

bool TPlaylistStore::DeletePlaylist(const QString &name)
{
    CheckPlaylistName(name);
    return TPlaylistFile(PathOf(name)).DeletePlaylist();
}
