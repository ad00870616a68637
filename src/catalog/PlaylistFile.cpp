#include "catalog/PlaylistFile.h"

#include "catalog/LibraryIndex.h"
#include "platform/FileStamp.h"
#include "platform/ProfileFile.h"

#include <QFileInfo>

QString MakePlaylistKey(const QString &year, const QString &album, const QString &folder, const QString &fileName)
{
    // The fields are encoded exactly as those of the library index key (see
    // LibraryIndex.cpp): a text the key cannot hold gets the "%%" form, every
    // other text is written as it is.
    return MakeEntryKey(year, album, folder) + EncodeKeyField(fileName, TKeyFieldPlace::Inner) + u'*';
}

std::optional<TPlaylistEntry> ParsePlaylistKey(const QString &artist, const QString &key)
{
    if (CountFields(key, u'*') < 4)
        return std::nullopt;
    return TPlaylistEntry{artist,
                          DecodeKeyField(SplitField(key, 1, u'*')),
                          DecodeKeyField(SplitField(key, 2, u'*')),
                          DecodeKeyField(SplitField(key, 3, u'*')),
                          DecodeKeyField(SplitField(key, 4, u'*')),
                          key};
}

const QString TPlaylistFile::Extension = QStringLiteral(".tnp");

TPlaylistFile::TPlaylistFile(QString path) : profile_(std::move(path)) {}

QString TPlaylistFile::PathOf(const QString &playlistFolder, const QString &name)
{
    return playlistFolder + name + Extension;
}

QStringList TPlaylistFile::ListSections() const
{
    return profile_.ReadSections();
}

QList<TPlaylistEntry> TPlaylistFile::ListEntries(const QString &artist) const
{
    QList<TPlaylistEntry> entries;
    for (const QString &key : profile_.ReadSectionKeys(artist)) {
        if (auto entry = ParsePlaylistKey(artist, key))
            entries.append(std::move(*entry));
    }
    return entries;
}

namespace {

// The section names of the file, a repeated name (in any letter case) once:
// of two sections of one name only the first can be read.
QStringList DistinctSections(const TProfileFile &file)
{
    QStringList distinct;
    for (const QString &section : file.ReadSections()) {
        if (!distinct.contains(section, Qt::CaseInsensitive))
            distinct.append(section);
    }
    return distinct;
}

} // namespace

QList<TPlaylistEntry> TPlaylistFile::ListAllEntries() const
{
    const TProfileFile &file = profile_;
    QList<TPlaylistEntry> entries;
    for (const QString &artist : DistinctSections(file)) {
        for (const QString &key : file.ReadSectionKeys(artist)) {
            if (auto entry = ParsePlaylistKey(artist, key))
                entries.append(std::move(*entry));
        }
    }
    return entries;
}

QString TPlaylistFile::KeyFor(const QString &artist, const QString &year, const QString &album, const QString &folder,
                              const QString &fileName, bool *stored) const
{
    const TProfileSection section = profile_.ReadSection(artist);
    // The track's case-exact key, when it met another track's name before.
    const QString exact = TLibraryIndex::ExactEntryKey(year, album, folder) + EncodeKeyFieldExact(fileName) + u'*';
    *stored = true;
    if (section.KeyExists(exact))
        return exact;
    const QString plain = MakePlaylistKey(year, album, folder, fileName);
    const QString spelled = section.StoredKeyName(plain);
    if (spelled.isNull()) {
        *stored = false;
        return plain;
    }
    // The key matching the plain one without regard to letter case is this
    // track's, unless it names another file (one whose folder or name
    // differs only in letter case): then this track needs a key of its own.
    if (spelled == plain)
        return plain;
    const std::optional<TPlaylistEntry> entry = ParsePlaylistKey(artist, spelled);
    const QString path = folder + fileName;
    if (!entry || entry->Path() == path || !TFileStamp::IsOtherFile(entry->Path(), path))
        return plain;
    *stored = false;
    return exact;
}

void TPlaylistFile::AddEntry(const QString &artist, const QString &year, const QString &album, const QString &folder,
                             const QString &fileName)
{
    bool stored = false;
    const QString key = KeyFor(artist, year, album, folder, fileName, &stored);
    profile_.WriteString(artist, key, QString());
}

void TPlaylistFile::DeleteEntry(const QString &artist, const QString &year, const QString &album, const QString &folder,
                                const QString &fileName)
{
    bool stored = false;
    const QString key = KeyFor(artist, year, album, folder, fileName, &stored);
    if (stored)
        profile_.DeleteKey(artist, key);
}

void TPlaylistFile::RemoveTrack(const QString &artist, const QString &year, const QString &album, const QString &folder,
                                const QString &fileName)
{
    // The section goes with its last entry. A section whose one entry is
    // another track (the list went stale) keeps it.
    bool stored = false;
    const QString key = KeyFor(artist, year, album, folder, fileName, &stored);
    TProfileFile &file = profile_;
    const QStringList keys = file.ReadSectionKeys(artist);
    if (keys.isEmpty() ||
        (stored && keys.size() == 1 && keys.front().trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0))
        file.EraseSection(artist);
    else if (stored)
        file.DeleteKey(artist, key);
}

void TPlaylistFile::EraseSection(const QString &artist)
{
    profile_.EraseSection(artist);
}

void TPlaylistFile::Clear()
{
    TProfileFile &file = profile_;
    for (const QString &section : file.ReadSections())
        file.EraseSection(section);
}

void TPlaylistFile::CreateEmpty()
{
    if (QFileInfo::exists(profile_.Path()))
        return;
    // A write creates the file; erasing the section again leaves it empty.
    TProfileFile &file = profile_;
    file.WriteString(QStringLiteral("test"), QStringLiteral("test"), QStringLiteral("test"));
    file.EraseSection(QStringLiteral("test"));
}

bool TPlaylistFile::DeletePlaylist()
{
    return TProfileFile::DeleteFile(profile_.Path());
}

std::optional<TPlaylistEntry> TPlaylistFile::FindPlaylistEntry(const QString &trackPath) const
{
    std::optional<TPlaylistEntry> found;
    const TProfileFile &file = profile_;
    for (const QString &artist : DistinctSections(file)) {
        for (const QString &key : file.ReadSectionKeys(artist)) {
            auto entry = ParsePlaylistKey(artist, key);
            if (entry && entry->Path() == trackPath)
                found = std::move(entry);
        }
    }
    return found;
}
