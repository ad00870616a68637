#include "library/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Masks
// ---------------------------------------------------------------------------

TFileMasks::TFileMasks(const QStringList &masks)
{
    for (const QString &mask : masks)
        if (!mask.isEmpty())
            masks_.append(mask.toCaseFolded());
}

bool TFileMasks::Matches(QStringView fileName) const
{
    if (masks_.isEmpty())
        return false;
    const QString folded = fileName.toString().toCaseFolded();
    for (const QString &mask : masks_)
        if (MatchMask(folded, mask))
            return true;
    return false;
}

bool TFileMasks::MatchMask(QStringView name, QStringView mask)
{
    // Iterative wildcard match with back-tracking to the last "*": linear in
    // practice, never exponential.
    qsizetype n = 0, m = 0;
    qsizetype starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() &&
                   (mask[m] == QLatin1Char('?') || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

// ---------------------------------------------------------------------------
// Walk
// ---------------------------------------------------------------------------

namespace {

struct TQueuedFolder {
    QByteArray Path;         // file-system bytes, trailing "/"
    QString Display;         // as reported, trailing "/" (ShownName where it is no text)
    QByteArray Canonical;    // real path, trailing "/"
    bool Addressable = true; // the path is text that leads back to its bytes
};

struct TEntry {
    QString Name;
    QByteArray Bytes;
    QByteArray Canonical; // set for a followed link only
    bool Addressable = true;
};

bool NameLess(const TEntry &a, const TEntry &b)
{
    const int c = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.Bytes < b.Bytes;
}

QByteArray WithSlash(QByteArray path)
{
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

// The name as text, or nothing when the text does not lead back to the same
// bytes (a name in another encoding than the system's): every path the
// program builds from the text would miss the file.
bool DecodeName(const QByteArray &bytes, QString &name)
{
    name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes;
}

QByteArray RealPath(const QByteArray &path)
{
    char buffer[PATH_MAX];
    if (::realpath(path.constData(), buffer) == nullptr)
        return {};
    return WithSlash(QByteArray(buffer));
}

} // namespace

TFolderWalk::TFolderWalk(TFileMasks masks) : masks_(std::move(masks)) {}

QString TFolderWalk::ShownName(const QByteArray &bytes)
{
    QString shown;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length > 0 && i + length <= bytes.size()) {
            // A sequence is valid when it decodes and encodes back the same
            // (no overlong form, no surrogate, nothing above U+10FFFF).
            const QByteArray piece = bytes.mid(i, length);
            QString text;
            if (DecodeName(piece, text)) {
                shown += text;
                i += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        ++i;
    }
    return shown;
}

QString TFolderWalk::NormalizeRoot(const QString &root)
{
    QString cleaned = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    if (!cleaned.endsWith(QLatin1Char('/')))
        cleaned += QLatin1Char('/');
    return cleaned;
}

bool TFolderWalk::Walk(const QString &root, const FolderHandler &onFolder, const FileHandler &onFile,
                       const RefusedHandler &onRefused) const
{
    const QString rootDisplay = NormalizeRoot(root);
    const QByteArray rootPath = QFile::encodeName(rootDisplay);
    const QByteArray rootCanonical = RealPath(rootPath);
    if (rootCanonical.isEmpty())
        return true;

    const bool wantFiles = static_cast<bool>(onFile) && !masks_.IsEmpty();
    // Names that are no text are looked into only to report what they hold.
    const bool wantRefused = wantFiles && static_cast<bool>(onRefused);
    std::deque<TQueuedFolder> queue;
    queue.push_back({rootPath, rootDisplay, rootCanonical});
    std::set<std::pair<dev_t, ino_t>> entered;

    std::vector<TEntry> files;
    std::vector<TEntry> folders;
    std::vector<TEntry> linkedFolders;

    while (!queue.empty()) {
        const TQueuedFolder folder = std::move(queue.front());
        queue.pop_front();

        const int fd = ::open(folder.Path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat folderStat {};
        if (::fstat(fd, &folderStat) != 0 || !entered.insert({folderStat.st_dev, folderStat.st_ino}).second) {
            ::close(fd);
            continue;
        }
        DIR *dir = ::fdopendir(fd);
        if (dir == nullptr) {
            ::close(fd);
            continue;
        }

        files.clear();
        folders.clear();
        linkedFolders.clear();
        while (const dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(st.st_mode)   ? DT_DIR
                       : S_ISREG(st.st_mode) ? DT_REG
                       : S_ISLNK(st.st_mode) ? DT_LNK
                                             : DT_FIFO;
            }
            if (type == DT_REG && !wantFiles)
                continue;
            const QByteArray bytes(name);
            QString decoded;
            // The name as text, or (no text) as far as it decodes, for the
            // masks and the order; such an entry is marked not addressable.
            const bool text = folder.Addressable && DecodeName(bytes, decoded);
            if (!text)
                decoded = QFile::decodeName(bytes);
            if (type == DT_DIR) {
                if (text || wantRefused)
                    folders.push_back({decoded, bytes, {}, text});
            } else if (type == DT_REG) {
                if (wantFiles && (text || wantRefused) && masks_.Matches(decoded))
                    files.push_back({decoded, bytes, {}, text});
            } else if (type == DT_LNK) {
                struct stat st {};
                if (::fstatat(::dirfd(dir), name, &st, 0) != 0 || !(text || wantRefused))
                    continue; // dangling link, or a name of no text with nobody to tell
                if (S_ISDIR(st.st_mode))
                    linkedFolders.push_back({decoded, bytes, {}, text});
                else if (S_ISREG(st.st_mode) && wantFiles && masks_.Matches(decoded))
                    files.push_back({decoded, bytes, {}, text});
            }
        }
        ::closedir(dir);

        if (!folder.Addressable) {
            // Nothing here can be handed over; a folder that would have been
            // an album is named once.
            if (!files.empty())
                onRefused(folder.Display);
        } else {
            if (onFolder && !onFolder(folder.Display))
                return false;
            std::sort(files.begin(), files.end(), NameLess);
            for (const TEntry &file : files) {
                if (!file.Addressable)
                    onRefused(folder.Display + ShownName(file.Bytes));
                else if (!onFile(file.Name, folder.Display))
                    return false;
            }
        }

        // Links to folders: followed only when the target lies outside the
        // walk's own tree and is not an ancestor of the link.
        for (TEntry &link : linkedFolders) {
            link.Canonical = RealPath(folder.Path + link.Bytes);
            const QByteArray &target = link.Canonical;
            if (target.isEmpty() || target.startsWith(rootCanonical) || rootCanonical.startsWith(target) ||
                folder.Canonical.startsWith(target))
                continue;
            folders.push_back(std::move(link));
        }
        std::sort(folders.begin(), folders.end(), NameLess);
        for (TEntry &sub : folders) {
            QByteArray canonical =
                sub.Canonical.isEmpty() ? folder.Canonical + sub.Bytes + '/' : std::move(sub.Canonical);
            const QString shown = sub.Addressable ? sub.Name : ShownName(sub.Bytes);
            queue.push_back({folder.Path + sub.Bytes + '/', folder.Display + shown + QLatin1Char('/'),
                             std::move(canonical), sub.Addressable});
        }
    }
    return true;
}
