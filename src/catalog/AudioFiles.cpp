#include "catalog/AudioFiles.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace {

// The twelve masks as extensions with their dot.
constexpr const char16_t *AlbumExtensions[] = {
    u".mpc", u".mp+", u".mpp", u".mp3", u".wma", u".ape",
    u".ogg", u".wav", u".vqf", u".aac", u".ofr", u".flac",
};

template <typename F>
void ForEachAudioFile(const QString &folder, F &&visit)
{
    if (folder.isEmpty())
        return;
    // QDirIterator walks the folder in the order the file system lists it.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (IsAlbumAudioFileName(name))
            visit(name);
    }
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
