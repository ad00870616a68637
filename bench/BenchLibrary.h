#pragma once

// The benchmark library: a music folder as a user's looks, made once per
// scale into a cache folder outside the checkout and used by the audio,
// import and start-up benchmarks.
//
// Scale 1 is 1,200 album folders with 12,000 tracks (8 to 12 per album): mp3
// (CBR and VBR, each with and without the Xing/Info header), flac, ogg, aac and
// Apple Lossless in mp4 (.m4a), opus, wavpack, aiff, wma, mpc and wav, one
// format per album. Every track has tags of
// its own (title, artist, album, year, track, genre, comment), a quarter of
// the albums have a cover embedded in every track, others a folder.jpg, a
// .cue and a .log beside the tracks or a "Skany" folder below them; artists
// sit in letter folders, some with folders of pictures or texts, a tenth of
// the albums are two discs in CD1/CD2 folders, and a few folders hold no
// audio at all. Scale n has n times as many artists and albums.
//
// Making it: bench/make-library-seeds.sh encodes one short seed track per
// format and variant with the real encoders, the covers are embedded into
// copies of the seeds with TagLib, and every track of the library is a copy of
// its seed with its own tags written by TagLib (about a millisecond per file,
// so the 12,000 files of scale 1 take well under a minute). The library is
// kept in ${TONARIS_BENCH_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tonaris-bench}/
// library-<n>x/ and made again only when its version changes.

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "library/AlbumImport.h"
#include "library/FolderWalk.h"
#include "library/ImportDialogs.h"
#include "library/LibraryCleanup.h"
#include "platform/HiveRegistry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apeitem.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tag.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

namespace BenchLibrary {

constexpr int AlbumsPerScale = 1200;
// Raised whenever the library is made differently: older copies are made again.
constexpr const char *Version = "3";

// One album folder (a folder that directly holds tracks).
struct TAlbum {
    QString Folder; // below the music folder, ends in "/"
    QString Seed;   // the seed file name, e.g. "mp3-vbr-xing.mp3"
    int Tracks = 0;
};

struct TLibrary {
    int Scale = 0;
    QString Base; // the cache folder of this scale, ends in "/"
    QString Root; // the music folder, ends in "/"
    QList<TAlbum> Albums;
    int AudioFiles = 0;
};

// Every type box of the import window checked.
inline QStringList AllMasks()
{
    return {"*.mp3", "*.wma", "*.ogg", "*.mpc", "*.mpp",  "*.mp+", "*.ape", "*.flac", "*.wav",
            "*.aac", "*.vqf", "*.ofr", "*.m4a", "*.opus", "*.wv",  "*.aif", "*.aiff"};
}

inline QString CacheFolder()
{
    QString folder = qEnvironmentVariable("TONARIS_BENCH_CACHE");
    if (folder.isEmpty()) {
        QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (cache.isEmpty())
            cache = QDir::homePath() + QStringLiteral("/.cache");
        folder = cache + QStringLiteral("/tonaris-bench");
    }
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

namespace Detail {

[[noreturn]] inline void Fail(const QString &what)
{
    throw std::runtime_error("benchmark library: " + what.toStdString());
}

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("cannot read " + path);
    return file.readAll();
}

inline void WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("cannot write " + path);
}

inline TagLib::String Text(const QString &text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

const char *const Seeds[] = {
    "mp3-cbr-xing.mp3", "mp3-cbr.mp3", "mp3-vbr-xing.mp3", "mp3-vbr.mp3", "flac.flac", "ogg.ogg", "aac.m4a",
    "wma.wma",          "mpc.mpc",     "wav.wav",          "alac.m4a",    "opus.opus", "wv.wv",   "aiff.aiff"};
// Albums per 100 of each seed: mp3 45 (CBR 15 + 10, VBR 15 + 5), flac 16,
// ogg 6, aac in m4a 8, wma 5, mpc 5, wav 5, Apple Lossless in m4a 2, opus 4,
// wavpack 2, aiff 2.
const int SeedWeights[] = {15, 10, 15, 5, 16, 6, 8, 5, 5, 5, 2, 4, 2, 2};

// The seed with the cover embedded, made with TagLib's own picture calls.
inline void EmbedCover(const QString &path, const QByteArray &jpeg)
{
    const QByteArray name = QFile::encodeName(path);
    const TagLib::ByteVector data(jpeg.constData(), static_cast<unsigned int>(jpeg.size()));
    bool saved = false;
    const auto flacPicture = [&] {
        auto *picture = new TagLib::FLAC::Picture;
        picture->setType(TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType("image/jpeg");
        picture->setWidth(500);
        picture->setHeight(500);
        picture->setColorDepth(24);
        picture->setData(data);
        return picture;
    };
    if (path.endsWith(".mp3") || path.endsWith(".wav") || path.endsWith(".aiff")) {
        auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType("image/jpeg");
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setPicture(data);
        if (path.endsWith(".mp3")) {
            TagLib::MPEG::File file(name.constData());
            file.ID3v2Tag(true)->addFrame(frame);
            saved = file.save();
        } else if (path.endsWith(".wav")) {
            TagLib::RIFF::WAV::File file(name.constData());
            file.ID3v2Tag()->addFrame(frame);
            saved = file.save();
        } else {
            TagLib::RIFF::AIFF::File file(name.constData());
            file.tag()->addFrame(frame);
            saved = file.save();
        }
    } else if (path.endsWith(".flac")) {
        TagLib::FLAC::File file(name.constData());
        file.addPicture(flacPicture());
        saved = file.save();
    } else if (path.endsWith(".ogg")) {
        TagLib::Ogg::Vorbis::File file(name.constData());
        file.tag()->addPicture(flacPicture());
        saved = file.save();
    } else if (path.endsWith(".opus")) {
        TagLib::Ogg::Opus::File file(name.constData());
        file.tag()->addPicture(flacPicture());
        saved = file.save();
    } else if (path.endsWith(".m4a")) {
        TagLib::MP4::File file(name.constData());
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, data));
        file.tag()->setItem("covr", TagLib::MP4::Item(covers));
        saved = file.save();
    } else if (path.endsWith(".wma")) {
        TagLib::ASF::File file(name.constData());
        TagLib::ASF::Picture picture;
        picture.setMimeType("image/jpeg");
        picture.setType(TagLib::ASF::Picture::FrontCover);
        picture.setPicture(data);
        file.tag()->setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
        saved = file.save();
    } else if (path.endsWith(".mpc") || path.endsWith(".wv")) {
        TagLib::APE::Item item;
        item.setKey("Cover Art (Front)");
        item.setType(TagLib::APE::Item::Binary);
        item.setBinaryData(TagLib::ByteVector("cover.jpg", 10) + data);
        if (path.endsWith(".mpc")) {
            TagLib::MPC::File file(name.constData());
            file.APETag(true)->setItem("Cover Art (Front)", item);
            saved = file.save();
        } else {
            TagLib::WavPack::File file(name.constData());
            file.APETag(true)->setItem("Cover Art (Front)", item);
            saved = file.save();
        }
    }
    if (!saved)
        Fail("cannot embed the cover in " + path);
}

inline void MakeSeeds(const QString &folder)
{
    // Seeds of an older version lack today's formats: they are made anew.
    QFile marker(folder + QStringLiteral("complete"));
    if (marker.open(QIODevice::ReadOnly) && marker.readAll().trimmed() == Version)
        return;
    marker.close();
    QDir(folder).removeRecursively();
    const QString script = QStringLiteral(TONARIS_SOURCE_DIR "/bench/make-library-seeds.sh");
    std::fprintf(stderr, "benchmark library: encoding the seeds (%s)\n", qPrintable(script));
    if (QProcess::execute(QStringLiteral("bash"), {script, folder}) != 0)
        Fail("the seed script failed; scripts/setup installs the encoders");
    const QByteArray cover = ReadAll(folder + QStringLiteral("cover.jpg"));
    for (const char *seed : Seeds) {
        const QString name = QString::fromLatin1(seed);
        const QString covered = folder + QStringLiteral("cover-") + name;
        QFile::remove(covered);
        if (!QFile::copy(folder + name, covered))
            Fail("cannot copy " + name);
        EmbedCover(covered, cover);
    }
    WriteAll(folder + QStringLiteral("complete"), Version);
}

// Names made of Polish and English words, the same for every run.
class TNames {
public:
    explicit TNames(unsigned seed) : random_(seed) {}

    int Number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    template <size_t N>
    QString Pick(const char *const (&words)[N])
    {
        return QString::fromUtf8(words[Number(0, int(N) - 1)]);
    }

    QString Artist(int n)
    {
        static const char *const first[] = {"Łukasz", "Anna", "Żaneta", "Grzegorz",  "Ola",   "Marek", "Kasia", "Jan",
                                            "Ścibor", "Ewa",  "Tomasz", "Agnieszka", "Paweł", "Zofia", "Michał"};
        static const char *const last[] = {"Nowak",     "Wiśniewska",  "Kowalski", "Żółkiewski",
                                           "Dąbrowska", "Lewandowski", "Wójcik",   "Kamińska",
                                           "Zieliński", "Szymańska",   "Woźniak",  "Kozłowski"};
        static const char *const band[] = {"Orkiestra", "Zespół", "Kwartet",    "Chór",     "Brothers",
                                           "Band",      "Trio",   "Collective", "Ensemble", "Sound System"};
        static const char *const word[] = {"Północ", "Jesień", "Żuraw", "Miedź", "Mgła",  "Sól",    "Echo", "Światło",
                                           "Wydma",  "Burza",  "Stone", "River", "Glass", "Velvet", "Iron", "Paper"};
        switch (n % 4) {
        case 0:
            return Pick(first) + u' ' + Pick(last) + QStringLiteral(" %1").arg(n);
        case 1:
            return Pick(band) + u' ' + Pick(word) + QStringLiteral(" %1").arg(n);
        case 2:
            return QStringLiteral("The ") + Pick(word) + QStringLiteral(" %1").arg(n);
        default:
            return Pick(word) + u' ' + Pick(word) + QStringLiteral(" %1").arg(n);
        }
    }

    QString Title()
    {
        static const char *const words[] = {"Noc",     "nad",     "rzeką", "Żółty",  "księżyc", "Ostatni", "taniec",
                                            "w",       "deszczu", "Gdzie", "jesteś", "Światła", "miasta",  "Cisza",
                                            "Zimowy",  "ogród",   "Love",  "Song",   "Blue",    "Morning", "Highway",
                                            "Dreams",  "of",      "the",   "Lost",   "Ocean",   "Ballada", "o",
                                            "wietrze", "Źródło",  "Łąka"};
        QString title = Pick(words);
        const int more = Number(0, 3);
        for (int i = 0; i < more; ++i)
            title += u' ' + Pick(words);
        title[0] = title[0].toUpper();
        return title;
    }

    QString Genre()
    {
        static const char *const genres[] = {"Rock", "Pop",     "Jazz",  "Blues",  "Classical",       "Electronic",
                                             "Folk", "Hip-Hop", "Metal", "Reggae", "Poezja śpiewana", "Disco polo"};
        return Pick(genres);
    }

    int Seed()
    {
        int pick = Number(0, 99);
        for (size_t i = 0; i < std::size(SeedWeights); ++i) {
            if (pick < SeedWeights[i])
                return int(i);
            pick -= SeedWeights[i];
        }
        return 0;
    }

private:
    std::mt19937 random_;
};

// A file name of the title: characters no file system takes left out.
inline QString FileNameOf(QString title)
{
    title.remove(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")));
    return title;
}

inline void WriteTrack(const QString &path, const QString &seed, const QString &artist, const QString &album,
                       const QString &title, int year, int track, const QString &genre, const QString &comment)
{
    QDir().mkpath(QFileInfo(path).path());
    if (!QFile::copy(seed, path))
        Fail("cannot copy " + seed + " to " + path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull() || file.tag() == nullptr)
        Fail("TagLib cannot open " + path);
    TagLib::Tag *tag = file.tag();
    tag->setTitle(Text(title));
    tag->setArtist(Text(artist));
    tag->setAlbum(Text(album));
    tag->setYear(static_cast<unsigned>(year));
    tag->setTrack(static_cast<unsigned>(track));
    tag->setGenre(Text(genre));
    tag->setComment(Text(comment));
    if (!file.save())
        Fail("cannot tag " + path);
}

inline void Make(TLibrary &library)
{
    const QString seeds = CacheFolder() + QStringLiteral("seeds/");
    MakeSeeds(seeds);
    QDir(library.Base).removeRecursively();
    const QString &root = library.Root;
    QDir().mkpath(root);
    std::fprintf(stderr, "benchmark library: making scale %d in %s\n", library.Scale, qPrintable(library.Base));

    TNames names(1000u + unsigned(library.Scale));
    const QByteArray folderJpg = ReadAll(seeds + QStringLiteral("folder.jpg"));
    const QByteArray scanJpg = ReadAll(seeds + QStringLiteral("cover.jpg"));
    const int wanted = AlbumsPerScale * library.Scale;
    int albumNumber = 0;
    for (int artistNumber = 0; albumNumber < wanted; ++artistNumber) {
        const QString artist = names.Artist(artistNumber);
        const QString letter = artist.startsWith(QLatin1String("The ")) ? artist.mid(4, 1) : artist.left(1);
        const QString artistFolder = root + letter.toUpper() + u'/' + artist + u'/';
        if (artistNumber % 8 == 3) {
            WriteAll(artistFolder + QStringLiteral("Zdjęcia/koncert 1.jpg"), folderJpg);
            WriteAll(artistFolder + QStringLiteral("Zdjęcia/koncert 2.jpg"), folderJpg);
        }
        if (artistNumber % 13 == 5)
            WriteAll(artistFolder + QStringLiteral("Teksty/Wywiady/wywiad.txt"), "Rozmowa z zespołem.\r\n");

        const int albums = std::min(names.Number(1, 7), wanted - albumNumber);
        QStringList titles; // of this artist: the import would ask about a second one
        for (int a = 0; a < albums && albumNumber < wanted; ++a, ++albumNumber) {
            const int year = names.Number(1965, 2024);
            QString title = names.Title();
            while (titles.contains(title))
                title = names.Title();
            titles << title;
            const QString genre = names.Genre();
            const int seedIndex = names.Seed();
            const QString seedName = QString::fromLatin1(Seeds[seedIndex]);
            const bool cover = albumNumber % 4 == 0;
            const QString seed = seeds + (cover ? QStringLiteral("cover-") : QString()) + seedName;
            const QString extension = QFileInfo(seedName).suffix();
            const QString albumFolder = artistFolder + QStringLiteral("%1 - %2/").arg(year).arg(FileNameOf(title));
            // A tenth of the albums are two discs, each a folder of its own.
            const bool twoDiscs = albumNumber % 10 == 7 && albumNumber + 1 < wanted;
            const QStringList discs =
                twoDiscs ? QStringList{QStringLiteral("CD1/"), QStringLiteral("CD2/")} : QStringList{QString()};
            for (const QString &disc : discs) {
                const QString folder = albumFolder + disc;
                const int tracks = 8 + (albumNumber + (disc == QLatin1String("CD2/"))) % 5;
                for (int t = 1; t <= tracks; ++t) {
                    const QString trackTitle = names.Title();
                    const QString path = folder + QStringLiteral("%1 - %2.%3")
                                                      .arg(t, 2, 10, QLatin1Char('0'))
                                                      .arg(FileNameOf(trackTitle), extension);
                    // Each disc is an album of its own to the import, and
                    // one of the same title would be asked about.
                    const QString albumTag =
                        disc.isEmpty() ? title : title + QStringLiteral(" (%1)").arg(disc.chopped(1));
                    WriteTrack(path, seed, artist, albumTag, trackTitle, year, t, genre,
                               QStringLiteral("Nagranie %1, płyta %2").arg(t).arg(albumNumber));
                }
                library.Albums.append({folder.mid(root.size()), seedName, tracks});
                library.AudioFiles += tracks;
                if (disc == QLatin1String("CD2/"))
                    ++albumNumber; // the second disc counts as an album folder of its own
            }
            if (!cover && albumNumber % 2 == 0)
                WriteAll(albumFolder + QStringLiteral("folder.jpg"), folderJpg);
            if (albumNumber % 3 == 0) {
                WriteAll(albumFolder + FileNameOf(title) + QStringLiteral(".cue"),
                         "REM GENRE " + genre.toUtf8() + "\r\nPERFORMER \"" + artist.toUtf8() + "\"\r\nTITLE \"" +
                             title.toUtf8() +
                             "\"\r\nFILE \"01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
                WriteAll(albumFolder + FileNameOf(title) + QStringLiteral(".log"),
                         "Exact Audio Copy V1.0 beta 3\r\n\r\nUsed drive  : TSSTcorp CDDVDW\r\n" +
                             QByteArray(2000, '-'));
            }
            if (albumNumber % 10 == 5) {
                WriteAll(albumFolder + QStringLiteral("Skany/przód.jpg"), scanJpg);
                WriteAll(albumFolder + QStringLiteral("Skany/tył.jpg"), scanJpg);
            }
        }
    }
    // Folders without any audio.
    WriteAll(root + QStringLiteral("Różne/Playlisty/ulubione.m3u"), "#EXTM3U\r\n");
    WriteAll(root + QStringLiteral("Różne/Playlisty/impreza.m3u"), "#EXTM3U\r\n");
    QDir().mkpath(root + QStringLiteral("Do przejrzenia/Nowe"));
    WriteAll(root + QStringLiteral("Nagrania z radia/2019/opis.txt"), "Audycje do nagrania.\r\n");

    QByteArray manifest = QByteArray(Version) + '\n';
    for (const TAlbum &album : library.Albums)
        manifest +=
            album.Folder.toUtf8() + '\t' + album.Seed.toLatin1() + '\t' + QByteArray::number(album.Tracks) + '\n';
    WriteAll(library.Base + QStringLiteral("albums.tsv"), manifest);
}

inline bool Load(TLibrary &library)
{
    QFile file(library.Base + QStringLiteral("albums.tsv"));
    if (!file.open(QIODevice::ReadOnly) || file.readLine().trimmed() != Version)
        return false;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split('\t');
        if (fields.size() != 3)
            return false;
        library.Albums.append({QString::fromUtf8(fields[0]), QString::fromLatin1(fields[1]), fields[2].toInt()});
        library.AudioFiles += fields[2].toInt();
    }
    return QFileInfo(library.Root).isDir();
}

} // namespace Detail

// The library of the scale, made first when the cache does not hold it.
inline const TLibrary &Library(int scale)
{
    static std::map<int, std::unique_ptr<TLibrary>> libraries;
    auto &library = libraries[scale];
    if (!library) {
        auto made = std::make_unique<TLibrary>();
        made->Scale = scale;
        made->Base = CacheFolder() + QStringLiteral("library-%1x/").arg(scale);
        made->Root = made->Base + QStringLiteral("Muzyka/");
        if (!Detail::Load(*made)) {
            // Made beside the cache's copy, which is replaced only once the
            // new one is whole: a failure leaves the old one as it was.
            const QString base = made->Base;
            const QString making = CacheFolder() + QStringLiteral("library-%1x.making/").arg(scale);
            *made = TLibrary{scale, making, making + QStringLiteral("Muzyka/"), {}, 0};
            Detail::Make(*made);
            QDir(base).removeRecursively();
            if (!QDir().rename(making, base))
                Detail::Fail("cannot move " + making + " to " + base);
            made->Base = base;
            made->Root = base + QStringLiteral("Muzyka/");
        }
        library = std::move(made);
    }
    return *library;
}

// The progress of a long operation, shown to nobody.
class TQuietProgress : public TProgress {
public:
    void SetBusy(bool) override {}
    void ShowProgress(bool) override {}
    void SetProgress(int) override {}
    void SetStatusText(const QString &) override {}
    void SetLibraryCounts(int, int) override {}
    void ShowStatusBarTemporarily(bool) override {}
    void ProcessEvents() override { QCoreApplication::processEvents(); }
};

// Everything the main window would do, done by nobody.
class TQuietHost : public TQuietProgress, public TLibraryViews, public TAlbumParametersDialog, public TQuestion {
public:
    TApplication App;
    TMarlowInfo &MarlowInfo = App.Info();
    TAudioLibrary &Audio = App.AudioLibrary();
    int Asked = 0;

    void ResetAlbumTotals() override {}
    void ResetViews(bool, bool) override {}
    QString StatusText() const override { return {}; }
    void ShowStartPage() override {}
    void DeleteSelectedNode(bool) override {}
    void SetTrayIconActive(bool) override {}
    void ShowTrayBalloon(const QString &, const QString &, int) override {}

    void ClearParametersPage() override {}
    void ShowParametersPage(const QString &, const QStringList &, TSearchAlbum &, TScanFlags &flags) override
    {
        ++Asked;
        flags.StopScan = true;
    }
    void FillDuplicatePage(const TSearchAlbum &) override {}
    void ShowDuplicatePage(const QString &, TSearchAlbum &, TScanFlags &flags) override
    {
        ++Asked;
        flags.StopScan = true;
    }
    bool AskYesNo(const QString &) override { return true; }
};

// What any cataloguer has to do at least, the floor of the import
// benchmarks: the import's breadth-first walk reading the tags of the first
// file of each album folder with TagLib, writing nothing. Returns the albums
// found.
inline int FirstFileWalk(const QString &root)
{
    int albums = 0;
    TFolderWalk walk{TFileMasks(AllMasks())};
    QString last;
    walk.Walk(
        root, [](const QString &) { return true; },
        [&](const QString &name, const QString &folder) {
            if (folder == last)
                return true;
            last = folder;
            TagLib::FileRef file(QFile::encodeName(folder + name).constData());
            if (!file.isNull() && file.tag() != nullptr) {
                benchmark::DoNotOptimize(file.tag()->artist().to8Bit(true));
                benchmark::DoNotOptimize(file.tag()->album().to8Bit(true));
                benchmark::DoNotOptimize(file.tag()->year());
                benchmark::DoNotOptimize(file.tag()->genre().to8Bit(true));
                ++albums;
            }
            return true;
        });
    return albums;
}

// The description files an import wrote into the album folders.
inline void RemoveDescriptionFiles(const TLibrary &library)
{
    for (const TAlbum &album : library.Albums)
        QFile::remove(library.Root + album.Folder + QStringLiteral("tonaris.tnv"));
}

// The library index an import of the library from tags makes (every type
// box checked), kept beside the library: <base>/database.tdb.
inline QString ImportedIndex(int scale)
{
    const TLibrary &library = Library(scale);
    const QString path = library.Base + QStringLiteral("database.tdb");
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "benchmark library: importing scale %d for its index\n", scale);
    const QString work = library.Base + QStringLiteral("import/");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    {
        TQuietHost host;
        host.MarlowInfo.Path.LibraryIndexPath = work + QStringLiteral("database.tdb");
        host.MarlowInfo.Settings.Options.ShowBallonHint = false;
        THiveRegistry registry(work + QStringLiteral("Tonaris.reg"));
        TLibraryCleanup cleanup(host.App, host, host, host, registry);
        TAlbumImport import(host.App, host, host, host, cleanup);
        RemoveDescriptionFiles(library);
        TImportOptions options;
        options.Root = library.Root;
        options.Masks = AllMasks();
        options.VerifyLibrary = false;
        import.Scan(options);
        RemoveDescriptionFiles(library);
        if (host.Asked != 0)
            Detail::Fail("the import asked the user");
    }
    if (!QFile::rename(work + QStringLiteral("database.tdb"), path))
        Detail::Fail("cannot keep the index " + path);
    QDir(work).removeRecursively();
    return path;
}

} // namespace BenchLibrary
