// Several fields written together (WriteFields) against the same fields
// written one by one: the same tags in the file, read back by mutagen where it
// knows the format and by a fresh binding everywhere, one copy of the file
// for the whole write, and a refused write that changes no byte.

#include "audio/AudioLibrary.h"
#include "common/CopyCounter.h"
#include "common/TestSupport.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <unistd.h>

#include <vector>

namespace {

using TestSupport::TCopyCounter;

using TField = TAudioLibrary::TField;
using TFieldWrites = TAudioLibrary::TFieldWrites;

QString Fixture(const QString &name)
{
    return TestSupport::DataPath(QStringLiteral("audio/") + name);
}

QString CopyTo(const QString &folder, const QString &source, const QString &name)
{
    const QString target = folder + QLatin1Char('/') + name;
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target)) << qPrintable(source);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// A Python that has mutagen (Debian: python3-mutagen), or empty.
QString PythonWithMutagen()
{
    static const QString python = [] {
        QStringList candidates{QStringLiteral("/usr/bin/python3")};
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty())
            candidates << onPath;
        for (const QString &candidate : candidates) {
            if (QFileInfo(candidate).isExecutable() &&
                QProcess::execute(candidate, {QStringLiteral("-c"), QStringLiteral("import mutagen")}) == 0)
                return candidate;
        }
        return QString();
    }();
    return python;
}

// The tags and the length of each file as mutagen reads them
// (tests/data/mutagen-tags.py, run for every file in one Python).
QList<QJsonObject> MutagenTags(const QStringList &paths)
{
    const QString loop = QStringLiteral("import runpy, sys\n"
                                        "script, paths = sys.argv[1], sys.argv[2:]\n"
                                        "for path in paths:\n"
                                        "    sys.argv = [script, path]\n"
                                        "    runpy.run_path(script)\n"
                                        "    sys.stdout.flush()\n");
    QProcess process;
    process.start(PythonWithMutagen(),
                  QStringList{QStringLiteral("-c"), loop, TestSupport::DataPath(QStringLiteral("mutagen-tags.py"))} +
                      paths);
    QList<QJsonObject> tags;
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return tags;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            tags << QJsonDocument::fromJson(line).object();
    }
    return tags;
}

// The seven fields and the stream facts as a new binding reads them.
QStringList BindingTags(const QString &path)
{
    TAudioLibrary audio;
    const TTrackInfo &i = audio.Read(path, FormatKey(path));
    return {i.Title,
            i.Artist,
            i.Album,
            i.Year,
            i.Genre,
            i.Comment,
            i.Track,
            QString::number(i.Time),
            QString::number(i.Bitrate),
            QString::number(i.HasID3v1),
            QString::number(i.HasID3v2),
            QString::number(i.HasAPE)};
}

// Writes the fields one by one, as the single writes do.
QList<bool> OneByOne(TAudioLibrary &audio, const TFieldWrites &fields, const QString &path)
{
    using TWrite = bool (TAudioLibrary::*)(const QString &, const QString &, const QString &);
    const auto writer = [](TField field) -> TWrite {
        switch (field) {
        case TField::Title:
            return &TAudioLibrary::DllWriteTitle;
        case TField::Artist:
            return &TAudioLibrary::DllWriteArtist;
        case TField::Album:
            return &TAudioLibrary::DllWriteAlbum;
        case TField::Year:
            return &TAudioLibrary::DllWriteYear;
        case TField::Genre:
            return &TAudioLibrary::DllWriteGenre;
        case TField::Track:
            return &TAudioLibrary::DllWriteTrack;
        case TField::Comment:
            break;
        }
        return &TAudioLibrary::DllWriteComment;
    };
    QList<bool> took;
    for (const auto &[field, value] : fields)
        took << (audio.*writer(field))(value, path, FormatKey(path));
    return took;
}

// An MP3 with a 500-byte picture in its ID3v2 tag beside its texts, as
// albums with covers carry it.
void AddCover(const QString &path)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    auto *picture = new TagLib::ID3v2::AttachedPictureFrame;
    picture->setMimeType("image/jpeg");
    picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    picture->setPicture(TagLib::ByteVector(500, '\x7f'));
    file.ID3v2Tag(true)->addFrame(picture);
    ASSERT_TRUE(file.save());
}

struct TFormatCase {
    const char *source;
    const char *name;
    bool mutagen; // mutagen-tags.py knows the format
    bool cover;   // an MP3 given a cover first
};

const TFormatCase Formats[] = {
    {"lame-v2.mp3", "cover.mp3", true, true},        {"lame-cbr-id3v1.mp3", "id3v1.mp3", true, false},
    {"tiny.mp3", "untagged.mp3", true, false},       {"flac-8k.flac", "a.flac", true, false},
    {"oggenc-q0.ogg", "a.ogg", true, false},         {"opusenc-16k.opus", "a.opus", true, false},
    {"ffmpeg-aac.m4a", "a.m4a", true, false},        {"wavpack-hh.wv", "a.wv", true, false},
    {"ffmpeg-pcm16.aiff", "a.aiff", true, false},    {"ffmpeg-wmav2.wma", "a.wma", false, false},
    {"mpcenc-telephone.mpc", "a.mpc", false, false}, {"ffmpeg-pcm8-info.wav", "a.wav", false, false},
    {"ffmpeg-adts.aac", "a.aac", false, false},
};

struct TCombination {
    const char *name;
    TFieldWrites fields;
};

const QString Nul = QString::fromUtf16(u"z\0a", 3);

const TCombination Combinations[] = {
    {"all seven, Polish letters",
     {{TField::Track, "07"},
      {TField::Title, "Pieśń o ziemi"},
      {TField::Year, "1987"},
      {TField::Artist, "Łukasz Żółć"},
      {TField::Album, "Ścieżki dźwiękowe"},
      {TField::Genre, "Trash Metal"},
      {TField::Comment, "Nagrano w Gdańsku"}}},
    {"number and title", {{TField::Track, "3"}, {TField::Title, "Nowy tytuł"}}},
    {"the boxes' order", {{TField::Year, "2001"}, {TField::Genre, "Rock"}, {TField::Comment, "Uwaga"}}},
    {"emptied fields beside a new one", {{TField::Comment, ""}, {TField::Track, ""}, {TField::Artist, "Ktoś"}}},
    {"a genre number and a year with text", {{TField::Genre, "9"}, {TField::Year, "1999-05-01"}}},
    {"one field the file does not take", {{TField::Title, "Przed"}, {TField::Comment, Nul}, {TField::Album, "Po"}}},
    {"a track MP4 has no place for", {{TField::Track, "B2"}, {TField::Album, "Strona B"}}},
};

} // namespace

TEST(AudioLibraryWriteFields, TheSameTagsAsFieldByFieldWritesInOneCopyPerFile)
{
    const bool mutagen = !PythonWithMutagen().isEmpty();
    if (!mutagen)
        std::fprintf(stderr, "python3-mutagen is not installed: tags compared by the binding only\n");
    QTemporaryDir dir;
    const QString single = dir.filePath(QStringLiteral("single"));
    const QString together = dir.filePath(QStringLiteral("together"));
    QDir().mkpath(single);
    QDir().mkpath(together);
    TCopyCounter copies(together);
    ASSERT_TRUE(copies.Works());

    QStringList forMutagen;
    for (const TFormatCase &format : Formats) {
        int number = 0;
        for (const TCombination &combination : Combinations) {
            SCOPED_TRACE(std::string(format.name) + ": " + combination.name);
            const QString name = QString::number(++number) + QString::fromLatin1(format.name);
            const QString a = CopyTo(single, Fixture(QString::fromLatin1(format.source)), name);
            const QString b = CopyTo(together, Fixture(QString::fromLatin1(format.source)), name);
            if (format.cover) {
                AddCover(a);
                AddCover(b);
            }
            ASSERT_EQ(TestSupport::ReadBytes(a), TestSupport::ReadBytes(b));
            const QStringList before = BindingTags(b);
            copies.Take();

            TAudioLibrary audioA;
            TAudioLibrary audioB;
            const QList<bool> one = OneByOne(audioA, combination.fields, a);
            const QList<bool> all = audioB.WriteFields(combination.fields, b, FormatKey(b));
            EXPECT_EQ(all, one);
            const int made = copies.Take();
            if (!all.contains(false)) {
                EXPECT_EQ(made, 1);
            }
            // Something was written: the file changed, and holds what the
            // single writes gave.
            EXPECT_EQ(BindingTags(b), BindingTags(a));
            // An ID3v1 tag, which the readers hide behind the others, the same too.
            const QByteArray endA = TestSupport::ReadBytes(a).right(128);
            if (endA.startsWith("TAG")) {
                EXPECT_EQ(TestSupport::ReadBytes(b).right(128), endA);
            }
            if (all.contains(true)) {
                EXPECT_NE(BindingTags(b), before);
            }
            if (format.mutagen)
                forMutagen << a << b;
            // No copy is left beside the file.
            EXPECT_EQ(QDir(together).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
        }
    }

    if (!mutagen)
        return;
    // The files of one write each way, side by side as mutagen reads them.
    const QList<QJsonObject> tags = MutagenTags(forMutagen);
    ASSERT_EQ(tags.size(), forMutagen.size());
    for (qsizetype i = 0; i + 1 < tags.size(); i += 2) {
        SCOPED_TRACE(forMutagen.at(i).toStdString());
        EXPECT_FALSE(tags.at(i).value("kind").toString().isEmpty());
        EXPECT_EQ(tags.at(i + 1), tags.at(i));
    }
}

// A write the file cannot take at all leaves every byte and nothing beside
// it: a read-only file, a file that is no audio of its format, and an MP4
// file given only a track it has no place for.
TEST(AudioLibraryWriteFields, ARefusedWriteChangesNoByte)
{
    QTemporaryDir dir;
    const TFieldWrites seven = Combinations[0].fields;
    const struct {
        const char *name;
        const char *source; // a fixture, or empty for bytes that are no audio
        bool readOnly;
        TFieldWrites fields;
    } cases[] = {
        {"read-only.mp3", "lame-v2.mp3", true, seven},
        {"read-only.flac", "flac-8k.flac", true, seven},
        {"noise.mp3", "", false, seven},
        {"noise.m4a", "", false, seven},
        {"track.m4a", "ffmpeg-aac.m4a", false, {{TField::Track, "B2"}, {TField::Track, "A"}}},
        {"nul.ogg", "oggenc-q0.ogg", false, {{TField::Title, Nul}, {TField::Comment, Nul}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".d"));
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.name);
        if (*c.source) {
            CopyTo(folder, Fixture(QString::fromLatin1(c.source)), QString::fromLatin1(c.name));
        } else {
            QFile noise(path);
            ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
            QByteArray bytes(40000, '\0');
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>((i * 7919) >> 3);
            noise.write(bytes);
        }
        if (c.readOnly)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        const QByteArray bytes = TestSupport::ReadBytes(path);
        const QFileInfo info(path);
        const QDateTime modified = info.lastModified();

        TAudioLibrary audio;
        EXPECT_EQ(audio.WriteFields(c.fields, path, FormatKey(path)), QList<bool>(c.fields.size(), false));
        EXPECT_EQ(TestSupport::ReadBytes(path), bytes);
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(c.name)});
        if (c.readOnly) {
            EXPECT_EQ(audio.LastWriteProblem(), QStringLiteral("plik lub jego folder nie pozwala na zapis"));
        }
    }
}

// An ID3v1 tag without a track number gives its comment all 30 bytes (here
// zeros after the text), which TagLib reads as Latin-1: the Polish comment
// still reads right, and a write of another field keeps its bytes.
TEST(AudioLibraryId3v1, AWholeWidthCommentReadsAndStaysPolish)
{
    QTemporaryDir dir;
    const QString path = CopyTo(dir.path(), Fixture(QStringLiteral("tiny.mp3")), QStringLiteral("a.mp3"));
    const QString comment = QString::fromUtf8("Zażółć gęślą jaźń");
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, 5, "Tytul");
    const QByteArray commentBytes = CodePage::EncodeWindows1250(comment);
    tag.replace(97, commentBytes.size(), commentBytes);
    tag[127] = char(255);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(tag);
    file.close();

    TAudioLibrary audio;
    EXPECT_EQ(audio.DllReadComment(path, QStringLiteral("mp3")), comment);
    ASSERT_TRUE(audio.DllWriteAlbum(QString::fromUtf8("Żółty"), path, QStringLiteral("mp3")));
    const QByteArray end = TestSupport::ReadBytes(path).right(128);
    ASSERT_TRUE(end.startsWith("TAG"));
    EXPECT_EQ(end.mid(97, commentBytes.size() + 1), commentBytes + '\0');
    EXPECT_EQ(audio.DllReadComment(path, QStringLiteral("mp3")), comment);
}

// Writes of a group reach their files together at its end: a file keeps its
// bytes until then (unless read or written again, which puts the group in
// place first), and a file changed by someone else after its write was
// checked keeps that change and is listed with the reason, while the
// group's other files take their writes.
TEST(AudioLibraryWriteGroup, FilesTakeTheirWritesAtTheEndAndAFileChangedMeanwhileKeepsTheChange)
{
    QTemporaryDir dir;
    const QStringList names{QStringLiteral("1.mp3"), QStringLiteral("2.flac"), QStringLiteral("3.ogg"),
                            QStringLiteral("4.mp3")};
    const QStringList sources{QStringLiteral("lame-v2.mp3"), QStringLiteral("flac-8k.flac"),
                              QStringLiteral("oggenc-q0.ogg"), QStringLiteral("lame-cbr-id3v1.mp3")};
    QStringList paths;
    QList<QByteArray> before;
    for (qsizetype i = 0; i < names.size(); ++i) {
        paths << CopyTo(dir.path(), Fixture(sources[i]), names[i]);
        before << TestSupport::ReadBytes(paths.last());
    }
    const TFieldWrites write{{TField::Album, QStringLiteral("Żółta płyta")}, {TField::Year, QStringLiteral("1984")}};

    TAudioLibrary audio;
    audio.BeginWriteGroup();
    for (const QString &path : paths)
        EXPECT_EQ(audio.WriteFields(write, path, FormatKey(path)), QList<bool>(2, true)) << qPrintable(path);
    // Checked, not yet in place: every file still holds its bytes.
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(TestSupport::ReadBytes(paths[i]), before[i]) << qPrintable(paths[i]);
    // Someone else appends to the second file after its write was checked.
    {
        QFile other(paths[1]);
        ASSERT_TRUE(other.open(QIODevice::Append));
        other.write("changed elsewhere");
    }
    // A read of a file of the group sees the write (the group is put in place).
    EXPECT_EQ(audio.Read(paths[0], FormatKey(paths[0])).Album, QStringLiteral("Żółta płyta"));
    EXPECT_NE(TestSupport::ReadBytes(paths[0]), before[0]);
    const QList<TAudioLibrary::TFailedWrite> failed = audio.EndWriteGroup();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].Path, paths[1]);
    EXPECT_EQ(failed[0].Problem, QStringLiteral("plik został w tym czasie zmieniony przez inny program"));
    EXPECT_EQ(TestSupport::ReadBytes(paths[1]), before[1] + "changed elsewhere");
    for (const int i : {0, 2, 3}) {
        TAudioLibrary fresh;
        const TTrackInfo &info = fresh.Read(paths[i], FormatKey(paths[i]));
        EXPECT_EQ(info.Album, QStringLiteral("Żółta płyta")) << qPrintable(paths[i]);
        EXPECT_EQ(info.Year, QStringLiteral("1984")) << qPrintable(paths[i]);
    }
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), names.size());
}
