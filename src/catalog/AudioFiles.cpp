#include "catalog/AudioFiles.h"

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

template <typename F>
void ForEachAudioFile(const QString &folder, F &&visit)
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
        const QString name = QFile::decodeName(entry->d_name);
        if (!IsAlbumAudioFileName(name))
            continue;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
                continue;
        }
        visit(name);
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
    ForEachAudioFile(folder, [&](const QString &name) { names.append(name); });
    std::sort(names.begin(), names.end(), FileNameLess);
    return names;
}

bool FileNameLess(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

int CountAudioFiles(const QString &folder)
{
    int count = 0;
    ForEachAudioFile(folder, [&](const QString &) { ++count; });
    return count;
}
