#include "catalog/AlbumFile.h"

#include "catalog/LibraryIndex.h"
#include "platform/FileStamp.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

// The import writes the section as "setup", the attribute editing as "Setup";
// the two are one section, which keeps the spelling it was created with.
const QString SetupSection = QStringLiteral("setup");
const QString EditedSetupSection = QStringLiteral("Setup");
const QString RankingSection = QStringLiteral("ranting");
const QString StatisticsSection = QStringLiteral("statistics");
const QString PlayCountKey = QStringLiteral("recreate");

const QString AlbumKey = QStringLiteral("Album");
const QString ArtistKey = QStringLiteral("Artist");
const QString YearKey = QStringLiteral("Year");
const QString GenreKey = QStringLiteral("Genre");

QString ReadText(const TProfileFile &file, const QString &key)
{
    return DecodeProfileValue(file.ReadString(SetupSection, key));
}

} // namespace

const QString TAlbumFile::FileName = QStringLiteral("tonaris.tnv");

TAlbumFile::TAlbumFile(QString folder) : folder_(std::move(folder)), profile_(folder_ + FileName) {}

TAlbumSetup TAlbumFile::ReadSetup() const
{
    // The four keys from one look at the file.
    const TProfileSection section = profile_.ReadSection(SetupSection);
    const auto text = [&](const QString &key) { return DecodeProfileValue(section.ReadString(key)); };
    return {text(AlbumKey), text(ArtistKey), text(YearKey), text(GenreKey)};
}

QString TAlbumFile::ReadAlbum() const
{
    return ReadText(profile_, AlbumKey);
}

QString TAlbumFile::ReadArtist() const
{
    return ReadText(profile_, ArtistKey);
}

QString TAlbumFile::ReadYear() const
{
    return ReadText(profile_, YearKey);
}

QString TAlbumFile::ReadGenre() const
{
    return ReadText(profile_, GenreKey);
}

void TAlbumFile::WriteSetup(const TAlbumSetup &setup)
{
    profile_.WriteStrings(SetupSection, {{AlbumKey, EncodeProfileValue(setup.Album)},
                                         {ArtistKey, EncodeProfileValue(setup.Artist)},
                                         {YearKey, EncodeProfileValue(setup.Year)},
                                         {GenreKey, EncodeProfileValue(setup.Genre)}});
}

void TAlbumFile::WriteSetupKey(const QString &key, const QString &value)
{
    profile_.WriteString(EditedSetupSection, key, EncodeProfileValue(value));
}

void TAlbumFile::WriteAlbum(const QString &album)
{
    WriteSetupKey(AlbumKey, album);
}

void TAlbumFile::WriteArtist(const QString &artist)
{
    WriteSetupKey(ArtistKey, artist);
}

void TAlbumFile::WriteYear(const QString &year)
{
    WriteSetupKey(YearKey, year);
}

void TAlbumFile::WriteGenre(const QString &genre)
{
    WriteSetupKey(GenreKey, genre);
}

int64_t TAlbumFile::ReadPlayCount() const
{
    return profile_.ReadInteger64(SetupSection, PlayCountKey, 0);
}

void TAlbumFile::RaisePlayCount()
{
    // No upper bound: the count goes on as decimal text past the 32-bit range.
    const int64_t count = ReadPlayCount();
    profile_.WriteString(SetupSection, PlayCountKey, QString::number(count + 1));
}

QString TAlbumFile::TimesText(int64_t count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" raz") : QStringLiteral(" razy"));
}

QString TAlbumFile::AlbumPlayCountText() const
{
    return QStringLiteral("Album został wczytany do odtwarzacza: ") + TimesText(ReadPlayCount());
}

QString TAlbumFile::RankingKey(const TProfileSection &rankings, const QString &trackFile, bool *stored) const
{
    // The track's case-exact key, when it met another track's name before.
    const QString exact = EncodeKeyFieldExact(trackFile);
    *stored = true;
    if (rankings.KeyExists(exact))
        return exact;
    const QString plain = EncodeKeyField(trackFile, TKeyFieldPlace::WholeKey);
    const QString spelled = rankings.StoredKeyName(plain);
    if (spelled.isNull()) {
        *stored = false;
        return plain;
    }
    // The key matching the plain one without regard to letter case is this
    // track's, unless it names another file of the folder (one whose name
    // differs only in letter case): then this track needs a key of its own.
    if (spelled == plain)
        return plain;
    const QString name = DecodeKeyField(spelled);
    if (name == trackFile || !TFileStamp::IsOtherFile(folder_ + name, folder_ + trackFile))
        return plain;
    *stored = false;
    return exact;
}

int32_t TAlbumFile::ReadRanking(const QString &trackFile) const
{
    // One look at the file for the key and its value.
    const TProfileSection rankings = profile_.ReadSection(RankingSection);
    bool stored = false;
    const QString key = RankingKey(rankings, trackFile, &stored);
    return stored ? rankings.ReadInteger(key, 0) : 0;
}

QList<int32_t> TAlbumFile::ReadRankings(const QStringList &trackFiles) const
{
    const TProfileSection rankings = profile_.ReadSection(RankingSection);
    QList<int32_t> result;
    result.reserve(trackFiles.size());
    for (const QString &trackFile : trackFiles) {
        bool stored = false;
        const QString key = RankingKey(rankings, trackFile, &stored);
        result.append(stored ? rankings.ReadInteger(key, 0) : 0);
    }
    return result;
}

void TAlbumFile::WriteRanking(const QString &trackFile, int32_t ranking)
{
    bool stored = false;
    const QString key = RankingKey(profile_.ReadSection(RankingSection), trackFile, &stored);
    profile_.WriteInteger(RankingSection, key, ranking);
}

void TAlbumFile::DeleteRanking(const QString &trackFile)
{
    bool stored = false;
    const QString key = RankingKey(profile_.ReadSection(RankingSection), trackFile, &stored);
    if (stored)
        profile_.DeleteKey(RankingSection, key);
}

QList<TStoredRanking> TAlbumFile::ListRankings() const
{
    const TProfileSection section = profile_.ReadSection(RankingSection);
    QList<TStoredRanking> rankings;
    for (const QString &key : section.Keys())
        rankings.append({DecodeKeyField(key), section.ReadInteger(key, 0)});
    return rankings;
}

void TAlbumFile::PruneRankings()
{
    // Every line of the section, also one without '=' (its name is the text).
    TProfileFile &file = profile_;
    const TProfileSection rankings = file.ReadSection(RankingSection);
    // The folder's files by their names without regard to letter case, as
    // keys match; listed once, when a key needs it.
    std::optional<QHash<QString, QStringList>> byFolded;
    // A key written in another letter case than its file's name (on Windows
    // the two are one name) is that file's ranking when the readers take it
    // as such (RankingKey), and stays.
    const auto keyOfAFile = [&](const QString &key, const QString &name) {
        if (!byFolded) {
            byFolded.emplace();
            const QDir dir(folder_);
            for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
                (*byFolded)[entry.toCaseFolded()].append(entry);
        }
        for (const QString &trackFile : byFolded->value(name.toCaseFolded())) {
            bool stored = false;
            const QString used = RankingKey(rankings, trackFile, &stored);
            if (stored && used.toCaseFolded() == key.toCaseFolded())
                return true;
        }
        return false;
    };
    for (const QString &line : file.ReadSectionLines(RankingSection)) {
        const QString key = line.left(line.indexOf(u'='));
        const QString name = DecodeKeyField(key);
        if (!QFileInfo(folder_ + name).isFile() && !keyOfAFile(key, name))
            file.DeleteKey(RankingSection, key);
    }
}

void TAlbumFile::EraseStatistics()
{
    profile_.EraseSection(StatisticsSection);
}
