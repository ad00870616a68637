#include "catalog/AudioFiles.h"

#include "platform/FileName.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// The masks as extensions with their dot: the twelve, then today's.
constexpr const char16_t *AlbumExtensions[] = {
    u".mpc", u".mp+", u".mpp",  u".mp3", u".wma",  u".ape", u".ogg", u".wav",  u".vqf",
    u".aac", u".ofr", u".flac", u".m4a", u".opus", u".wv",  u".aif", u".aiff",
};

// Calls visit(name) for every file of the album folder whose name is text,
// and unlisted(bytes) for every other one, in the order the file system
// lists them.
template <typename F, typename U>
void ForEachAudioFile(const QString &folder, F &&visit, U &&unlisted)
{
    if (folder.isEmpty())
        return;
    // Every entry but folders (hidden files, named pipes and broken links
    // too), in the order the file system lists them; the entry's type comes
    // with the listing, so only links and entries of unknown type are looked
    // at on their own.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_type == DT_DIR || std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QByteArray bytes(entry->d_name);
        // The extension decides whether it is an audio file, whatever the
        // rest of the name is.
        QString name;
        const bool addressable = FileName::Decode(bytes, name);
        if (!IsAlbumAudioFileName(name))
            continue;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
                continue;
        }
        if (addressable)
            visit(name);
        else
            unlisted(bytes);
    }
    ::closedir(dir);
}

} // namespace

bool IsAlbumAudioFileName(const QString &fileName)
{
    for (const char16_t *extension : AlbumExtensions) {
        const QStringView ext(extension);
        if (fileName.endsWith(ext, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList FindAudioFiles(const QString &folder)
{
    QStringList names;
    ForEachAudioFile(
        folder, [&](const QString &name) { names.append(name); }, [](const QByteArray &) {});
    std::sort(names.begin(), names.end(), FileNameLess);
    return names;
}

TAudioFolder ListAudioFolder(const QString &folder)
{
    TAudioFolder listing;
    ForEachAudioFile(
        folder, [&](const QString &name) { listing.Files.append(name); },
        [&](const QByteArray &bytes) { listing.Unlisted.append(FileName::Shown(bytes)); });
    std::sort(listing.Files.begin(), listing.Files.end(), FileNameLess);
    std::sort(listing.Unlisted.begin(), listing.Unlisted.end(), FileNameLess);
    return listing;
}

QString UnlistedFilesText(const QString &folder, const QStringList &unlisted)
{
    if (unlisted.isEmpty())
        return {};
    return FileName::ListText(QStringLiteral("Tych plików z folderu albumu %1 nie ma na liście utworów: ich nazwy "
                                             "nie są zapisane w UTF-8, więc program nie może ich otworzyć. Zmień "
                                             "ich nazwy i otwórz album ponownie.")
                                  .arg(folder),
                              unlisted);
}

bool FileNameLess(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

int CountAudioFiles(const QString &folder)
{
    int count = 0;
    ForEachAudioFile(
        folder, [&](const QString &) { ++count; }, [](const QByteArray &) {});
    return count;
}
