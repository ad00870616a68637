/*
 * Tests the INI-style profile file class: reading sections, keys and values by its trimming,
 * quoting and case rules; writing by rewriting the whole file in the encoding it had; and
 * refusing, or leaving untouched, files it cannot change without losing content. Each test works
 * in the fixture's temporary folder, makes a file with known bytes and compares the bytes on disk
 * after a change. DropCache is static and throws away the parsed copies, so the next read parses
 * the file again; several tests use it to show that what a write leaves in memory equals a fresh
 * read.
 */
#include "platform/ProfileFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include "common/DeadProcess.h"
#include "common/FileModes.h"
#include "common/SmallDisk.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// Windows-1250 bytes of a text, the encoding a file without a byte order mark is read in (see
// EncodingsSurviveRewrites).
QByteArray Cp1250(const QString &text)
{
    return CodePage::EncodeWindows1250(text);
}

// The UTF-8 bytes of a text behind the three bytes of the UTF-8 byte order mark.
QByteArray Utf8Bom(const QString &text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// A failed stat is a failing check, not an abort, so the test goes on with the zeroed struct.
struct stat StatOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Sets the modification time of a file, leaving the rest alone.
void SetModified(const QString &path, timespec when)
{
    // UTIME_OMIT in the first slot leaves the access time alone; the second slot sets the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Rewrites a file in place (same inode), the way an editor without a backup does.
void RewriteInPlace(const QString &path, const QByteArray &bytes)
{
    // O_TRUNC without O_CREAT keeps the existing inode, and the open fails if the file is missing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    // A short write fails the test.
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

std::string Show(const QByteArray &bytes)
{
    // Every byte but letters, digits, the unreserved marks and the listed punctuation is
    // percent-encoded, so CR, LF, NUL and high bytes are readable in a failure message.
    return bytes.toPercentEncoding(" =[];*/\"'").toStdString();
}

class ProfileFileTest : public testing::Test {
protected:
    QString PathOf(const QString &name) const { return dir_.filePath(name); }

    // A file with these bytes, and the profile object for it.
    TProfileFile Make(const QByteArray &bytes, const QString &name = QStringLiteral("test.ini"))
    {
        WriteBytes(PathOf(name), bytes);
        return TProfileFile(PathOf(name));
    }

    QStringList FolderEntries() const
    {
        // Hidden is needed to see the dot-named temporary files a writer may leave.
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

// ------------------------------------------------------------------ reading

// One hand-made file with every reading rule in it.
QByteArray ReadingFixture()
{
    // The text goes through Cp1250, so the Polish letters are single bytes as in a real file; the
    // lines below are appended as raw bytes.
    QByteArray bytes = Cp1250(QStringLiteral("lead = top\r\n"
                                             "; comment of the nameless part\r\n"
                                             "\r\n"
                                             "  [ Łzy ]  text after the bracket\r\n"
                                             "Album =  Jeden  dwa  \r\n"
                                             "a=b=c\n"
                                             "bare line\r"
                                             "empty=\r\n"
                                             "q1=\"x\"\r\n"
                                             "q2=\"\"\r\n"
                                             "q3=\"\"\"\r\n"
                                             "q4='y'\r\n"
                                             "q5=\"z'\r\n"
                                             "q6=\"\r\n"
                                             "inline=a ; b\r\n"
                                             "#hash=1\r\n"
                                             "//slash=2\r\n"
                                             "   ; hidden comment\r\n"
                                             "Dup=first\r\n"
                                             "dUP=second\r\n"
                                             "Żółw=zwierzę\r\n"
                                             "[a]b]\r\n"
                                             "k=v\r\n"
                                             "[noclose\r\n"
                                             "[ŁZY]\r\n"
                                             "Album=only in the copy\r\n"
                                             "extra=only in the copy\r\n"
                                             "[blanks]\r\n"));
    // TAB, VT, FF and 0x1A around the value test which control bytes count as blanks.
    bytes += "tab=\t\v\fx y\x1A\t\r\n";
    bytes += "nbsp=\xA0x\xA0\r\n";
    // The length 11 keeps the NUL and the bytes after it; without it the literal would end at the
    // NUL.
    bytes += QByteArray("nul=ab\0cd\r\n", 11);
    // The file ends without a line break.
    bytes += "last=no final break";
    return bytes;
}

TEST_F(ProfileFileTest, ListsSectionsKeysAndLinesInFileOrder)
{
    TProfileFile file = Make(ReadingFixture());
    // Sections are listed as spelt in the file, so both "Łzy" and "ŁZY" appear though they match
    // each other without case; "[noclose" has no ']' and is no section.
    EXPECT_EQ(file.ReadSections(), (QStringList{"Łzy", "a]b", "ŁZY", "blanks"}));
    EXPECT_EQ(file.ReadSectionKeys(QStringLiteral("łzy")),
              (QStringList{"Album", "a", "empty", "q1", "q2", "q3", "q4", "q5", "q6", "inline", "#hash", "//slash",
                           "Dup", "dUP", "Żółw"})); // a line without '=' is no key
    EXPECT_EQ(file.ReadSectionKeys(QStringLiteral("A]B")), (QStringList{"k"}));
    // An empty name stands for the nameless part before the first header.
    EXPECT_EQ(file.ReadSectionKeys(QString()), (QStringList{"lead"}));
    EXPECT_EQ(file.ReadSectionKeys(QStringLiteral("missing")), QStringList());
    // The lines of the first matching section, trimmed around names and '=', with the comment
    // lines and the blank line left out.
    EXPECT_EQ(file.ReadSectionLines(QStringLiteral("ŁZY")),
              (QStringList{"Album=Jeden  dwa", "a=b=c", "bare line", "empty=", "q1=\"x\"", "q2=\"\"", "q3=\"\"\"",
                           "q4='y'", "q5=\"z'", "q6=\"", "inline=a ; b", "#hash=1", "//slash=2", "Dup=first",
                           "dUP=second", "Żółw=zwierzę"}));
    // The name passed is trimmed and compared without regard to case.
    EXPECT_TRUE(file.SectionExists(QStringLiteral(" łZy ")));
    // A value written to a line without '=' makes it a key in its place.
    file.WriteString(QStringLiteral("Łzy"), QStringLiteral("BARE LINE"), QStringLiteral("1"));
    // mid(1, 3) skips Album: the line now stands as a key in its old place between a and empty,
    // spelt as in the file rather than as written.
    EXPECT_EQ(file.ReadSectionKeys(QStringLiteral("łzy")).mid(1, 3), (QStringList{"a", "bare line", "empty"}));
    // The nameless part exists because "lead" is in it.
    EXPECT_TRUE(file.SectionExists(QString()));
    EXPECT_FALSE(file.SectionExists(QStringLiteral("noclose")));
}

TEST_F(ProfileFileTest, ReadsValuesByTheProfileRules)
{
    TProfileFile file = Make(ReadingFixture());
    const QString def = QStringLiteral("<default>");
    struct Case {
        const char *section;
        const char *key;
        QString expected;
    };
    const Case cases[] = {
        {"", "LEAD", "top"},
        {"łzy", "album", "Jeden  dwa"},       // blanks around names and '=' trimmed, inner kept
        {" ŁZY ", "  ALBUM\t", "Jeden  dwa"}, // names the caller passes are trimmed too
        {"Łzy", "a", "b=c"},                  // key ends at the first '='
        {"Łzy", "bare line", def},            // a line without '=' has no value
        {"Łzy", "empty", ""},                 // k= is empty, not the default
        {"Łzy", "q1", "x"},
        {"Łzy", "q2", ""},
        {"Łzy", "q3", "\""},
        {"Łzy", "q4", "y"},
        {"Łzy", "q5", "\"z'"},      // quotes must match
        {"Łzy", "q6", "\""},        // a lone quote stays
        {"Łzy", "inline", "a ; b"}, // an inline ';' is text
        {"Łzy", "#HASH", "1"},      // '#' and '//' lines are keys
        {"Łzy", "//slash", "2"},
        {"Łzy", "; hidden comment", def},    // comments are no keys
        {"Łzy", "DUP", "first"},             // the first of two keys wins
        {"łzy", "żÓŁW", "zwierzę"},          // Polish letters match without regard to case
        {"Łzy", "extra", def},               // only the first of two sections is read
        {"a]b", "k", "v"},                   // a header runs to the last ']'
        {"blanks", "tab", "x y"},            // TAB VT FF 0x1A trimmed
        {"blanks", "nbsp", "\u00A0x\u00A0"}, // the no-break space is no blank
        {"blanks", "nul", "ab"},             // NUL ends the value
        {"blanks", "last", "no final break"},
        {"missing", "k", def},
        {"Łzy", "missing", def},
    };
    // Each case is read two ways, straight from the file and from a section read at once, and both
    // must agree.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(file.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), def), c.expected);
        // A section read at once answers the same.
        EXPECT_EQ(file.ReadSection(QString::fromUtf8(c.section)).ReadString(QString::fromUtf8(c.key), def), c.expected);
    }
    // KeyExists counts a line without '=' as a key, though ReadString gives it no value.
    EXPECT_TRUE(file.KeyExists(QStringLiteral("łzy"), QStringLiteral("BARE LINE")));
    // "extra" is only in the second copy of the section, which is never read.
    EXPECT_FALSE(file.KeyExists(QStringLiteral("łzy"), QStringLiteral("extra")));

    // The section read at once keeps what it read, spelt as in the file.
    const TProfileSection section = file.ReadSection(QStringLiteral("ŁZY"));
    // The keys are taken before the file is removed, to compare with the section's own list
    // afterwards.
    const QStringList keys = file.ReadSectionKeys(QStringLiteral("Łzy"));
    // With the file gone, the section object still answers from its own copy, while a new
    // ReadSection of the file finds nothing.
    QFile::remove(file.Path());
    EXPECT_TRUE(section.KeyExists(QStringLiteral("BARE LINE")));
    // StoredKeyName maps a name in any case to its spelling in the file, or to an empty string
    // when the key is absent.
    EXPECT_EQ(section.StoredKeyName(QStringLiteral("ŻÓŁW")), QStringLiteral("Żółw"));
    EXPECT_EQ(section.StoredKeyName(QStringLiteral("nothing")), QString());
    EXPECT_EQ(section.Keys(), keys);
    EXPECT_EQ(file.ReadSection(QStringLiteral("Łzy")).Keys(), QStringList());
}

TEST_F(ProfileFileTest, ReadsIntegersAsTheAlbumFileRulesSay)
{
    struct Case {
        const char *text;
        int32_t expected;
    };
    const int32_t def = 99;
    // The whole value is a number or the default is given.
    const Case cases[] = {
        {"17", 17},
        {"017", 17},
        {"0x1A", 26},
        {"0x1a", 26},
        {"0X1A", 26},
        {"-5", -5},
        {"+7", 7},
        {"  12abc", def},
        {"1e3", def},
        {"abc", def},
        {"-", def},
        {"0x", def},
        {"0xg", def},
        {"0x1g", def},
        {"--5", def},
        {"- 5", def},
        {"\"42\"", 42},
        {"\" 8\"", def},
        {"'0x10'", 16},
        {"\"\"", def},
        {"", def},
        {"-0x10", -16},
        {"2147483647", 2147483647},
        {"4294967295", -1},
        {"4294967297", 1},
        {"0xFFFFFFFF", -1},
        {"12 34", def},
        {"3x", def},
        {"1.5", def},
        {"0x-1", def},
        {"+", def},
    };
    // "bare" has no '=', so it has no value and the default comes back.
    QByteArray bytes = "[n]\r\nbare\r\n";
    // Case i becomes key k<i>; section and keys are read back in upper case, so the lookup is
    // shown to ignore case.
    for (size_t i = 0; i < std::size(cases); ++i)
        bytes += "k" + QByteArray::number(qsizetype(i)) + "=" + cases[i].text + "\r\n";
    TProfileFile file = Make(bytes);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(file.ReadInteger(QStringLiteral("N"), "K" + QString::number(i), def), cases[i].expected);
    }
    EXPECT_EQ(file.ReadInteger(QStringLiteral("n"), QStringLiteral("bare"), def), def);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("n"), QStringLiteral("missing"), def), def);
    // Without a default argument ReadInteger gives 0.
    EXPECT_EQ(file.ReadInteger(QStringLiteral("missing"), QStringLiteral("k0")), 0);
    // Counts read past the 32-bit range.
    TProfileFile wide =
        Make("[n]\r\nbig=4294967297\r\nneg=-4294967297\r\nhex=0x100000000\r\nbad=5x\r\n", QStringLiteral("wide.ini"));
    // ReadInteger64 keeps what the 32-bit reader wraps: 4294967297 reads as 1 with ReadInteger and
    // as itself here.
    EXPECT_EQ(wide.ReadInteger64("n", "big"), 4294967297LL);
    EXPECT_EQ(wide.ReadInteger64("n", "neg"), -4294967297LL);
    EXPECT_EQ(wide.ReadInteger64("n", "hex"), 4294967296LL);
    EXPECT_EQ(wide.ReadInteger64("n", "bad", -1), -1);
}

TEST_F(ProfileFileTest, MissingFileReadsEmptyAndDeletesCreateNothing)
{
    TProfileFile file(PathOf(QStringLiteral("absent.ini")));
    EXPECT_EQ(file.ReadSections(), QStringList());
    EXPECT_EQ(file.ReadSectionKeys(QStringLiteral("a")), QStringList());
    EXPECT_EQ(file.ReadSectionLines(QStringLiteral("a")), QStringList());
    EXPECT_EQ(file.ReadString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(file.ReadInteger(QStringLiteral("a"), QStringLiteral("k"), 5), 5);
    EXPECT_FALSE(file.SectionExists(QStringLiteral("a")));
    EXPECT_FALSE(file.KeyExists(QStringLiteral("a"), QStringLiteral("k")));
    // Deletes in a missing file must not create it, so the folder stays empty.
    file.DeleteKey(QStringLiteral("a"), QStringLiteral("k"));
    file.EraseSection(QStringLiteral("a"));
    EXPECT_EQ(FolderEntries(), QStringList());
}

// ------------------------------------------------------------------ writing

struct WriteCase {
    const char *name;
    QByteArray before; // empty: the file does not exist
    // The change made through the file object.
    std::function<void(TProfileFile &)> change;
    // The exact bytes the file must hold afterwards.
    QByteArray after;
};

TEST_F(ProfileFileTest, ChangingWritesRewriteTheWholeFile)
{
    using F = TProfileFile;
    // Every rewrite ends each line, the last included, with CR LF and drops blank lines, as the
    // first case shows.
    const WriteCase cases[] = {
        {"replace in place: first spelling kept, blanks, blank lines and LF normalised, comments kept",
         "; c1\n[Sec]\n  Key1 = old \n\n; c2\nkey2 = x\n\n[Other]\nz=1",
         [](F &f) { f.WriteString("SEC", "KEY1", "new"); },
         "; c1\r\n[Sec]\r\nKey1=new\r\n; c2\r\nkey2=x\r\n[Other]\r\nz=1\r\n"},
        {"new key at the end of its section, after its comments", "[Sec]\r\na=1\r\n; note\r\n[Other]\r\n",
         [](F &f) { f.WriteString("sec", "k3", "v"); }, "[Sec]\r\na=1\r\n; note\r\nk3=v\r\n[Other]\r\n"},
        {"new section at the end, no blank line before it", "[A]\r\nx=1", [](F &f) { f.WriteString("B", "y", "2"); },
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"new file",
         {},
         [](F &f) { f.WriteString("Artysta", "2001*Album*/m/Artysta/Album/*", ""); },
         "[Artysta]\r\n2001*Album*/m/Artysta/Album/*=\r\n"},
        {"names trimmed as given", {}, [](F &f) { f.WriteString(" A\t", " k ", "v"); }, "[A]\r\nk=v\r\n"},
        {"value kept with its quotes", "[A]\r\n", [](F &f) { f.WriteString("A", "k", "\"q\""); }, "[A]\r\nk=\"q\"\r\n"},
        {"a line without '=' becomes name=value in place", "[A]\r\nflag\r\nz=1\r\n",
         [](F &f) { f.WriteString("a", "FLAG", "on"); }, "[A]\r\nflag=on\r\nz=1\r\n"},
        {"first of two keys written", "[A]\r\nk=1\r\nK=2\r\n", [](F &f) { f.WriteString("a", "k", "3"); },
         "[A]\r\nk=3\r\nK=2\r\n"},
        {"first of two sections written", "[A]\r\nx=1\r\n[a]\r\ny=2\r\n", [](F &f) { f.WriteString("A", "y", "3"); },
         "[A]\r\nx=1\r\ny=3\r\n[a]\r\ny=2\r\n"},
        {"Polish names match without regard to case", Cp1250(QStringLiteral("[Łzy]\r\nŻółw=1\r\n")),
         [](F &f) { f.WriteString(QStringLiteral("łZY"), QStringLiteral("żÓŁW"), QStringLiteral("ąę")); },
         Cp1250(QStringLiteral("[Łzy]\r\nŻółw=ąę\r\n"))},
        {"integer", "[A]\r\n", [](F &f) { f.WriteInteger("a", "n", -42); }, "[A]\r\nn=-42\r\n"},
        {"headers written as read", "[ A ] junk\r\n  k = 1 \r\n", [](F &f) { f.WriteString("a", "j", "2"); },
         "[A]\r\nk=1\r\nj=2\r\n"},
        {"nameless part stays on top", "k=1\r\n[A]\r\n", [](F &f) { f.WriteString("", "K", "2"); }, "k=2\r\n[A]\r\n"},
        {"nameless part created on top", "[A]\r\nk=1\r\n", [](F &f) { f.WriteString("", "top", "1"); },
         "top=1\r\n[A]\r\nk=1\r\n"},
        {"NUL ends the value it stands in", QByteArray("[A]\r\nk=ab\0cd\r\nz=1", 18),
         [](F &f) { f.WriteString("A", "z", "2"); }, "[A]\r\nk=ab\r\nz=2\r\n"},
        {"delete key, other case", "[A]\r\nk=1\r\nj=2\r\n", [](F &f) { f.DeleteKey("a", "K"); }, "[A]\r\nj=2\r\n"},
        {"delete a line without '='", "[A]\r\nflag\r\nj=2\r\n", [](F &f) { f.DeleteKey("A", "flag"); },
         "[A]\r\nj=2\r\n"},
        {"deleting the last key keeps the header", "[A]\r\nk=1\r\n[B]\r\n", [](F &f) { f.DeleteKey("A", "k"); },
         "[A]\r\n[B]\r\n"},
        {"delete the first of two keys", "[A]\r\nk=1\r\nk=2\r\n", [](F &f) { f.DeleteKey("A", "k"); },
         "[A]\r\nk=2\r\n"},
        {"erase a section with its comments", "; top\r\n[A]\r\nk=1\r\n; of A\r\n[B]\r\nj=2\r\n",
         [](F &f) { f.EraseSection("a"); }, "; top\r\n[B]\r\nj=2\r\n"},
        {"erase the first of two sections", "[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n", [](F &f) { f.EraseSection("A"); },
         "[B]\r\n[a]\r\nk=2\r\n"},
        {"erasing every section leaves an empty file", "[A]\r\nk=1\r\n", [](F &f) { f.EraseSection("A"); }, ""},
        {"erase a Polish section in other case", Cp1250(QStringLiteral("[ŻUK]\r\nk=1\r\n[B]\r\n")),
         [](F &f) { f.EraseSection(QStringLiteral("żuk")); }, "[B]\r\n"},
        {"a line of only a NUL goes with the blank lines", QByteArray("[A]\r\nk=1\r\n\0\r\n\r\nz=1\r\n", 19),
         [](F &f) { f.WriteString("A", "z", "2"); }, "[A]\r\nk=1\r\nz=2\r\n"},
    };
    // Every line of every section, as the file object answers.
    const auto listing = [](const TProfileFile &file) {
        // The nameless part first, then each listed section, each as one entry with its lines
        // joined by '|'.
        QStringList all;
        for (const QString &section : QStringList{QString()} + file.ReadSections())
            all << section + u':' + file.ReadSectionLines(section).join(u'|');
        return all;
    };
    int n = 0;
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file name, so no parsed copy carries over from one case to the
        // next.
        const QString name = QStringLiteral("w%1.ini").arg(++n);
        TProfileFile file(PathOf(name));
        // The object is made before the bytes are written, so its first call must look at the file
        // as it is then.
        if (!c.before.isEmpty())
            WriteBytes(PathOf(name), c.before);
        c.change(file);
        const QByteArray written = ReadBytes(PathOf(name));
        EXPECT_EQ(written, c.after) << Show(written);
        EXPECT_TRUE(QFile::exists(PathOf(name)));
        // What the object keeps from its write is what a fresh read gives.
        const QStringList kept = listing(file);
        // DropCache makes the second listing parse the file from disk.
        TProfileFile::DropCache();
        EXPECT_EQ(listing(file), kept);
    }
    // Nothing but the files themselves: no temporary file is left behind.
    EXPECT_EQ(FolderEntries().size(), n);
}

TEST_F(ProfileFileTest, SeveralKeysAtOnceLeaveTheFileAsSeparateWritesDo)
{
    const QByteArray start = Cp1250(QStringLiteral("[setup]\r\nGenre=Rock\r\n; note\r\n[ranting]\r\na.mp3=5\r\n"));
    // GENRE changes the existing Genre, Year gets an empty value, and album is written twice, so
    // the later value must win as it does with separate writes.
    const QList<QPair<QString, QString>> pairs = {
        {QStringLiteral("Album"), QStringLiteral("Płyta")},
        {QStringLiteral("GENRE"), QStringLiteral("Jazz")},
        {QStringLiteral("Year"), QString()},
        {QStringLiteral("album"), QStringLiteral("Płyta 2")},
    };
    TProfileFile one = Make(start, QStringLiteral("one.ini"));
    for (const auto &[key, value] : pairs)
        one.WriteString(QStringLiteral("Setup"), key, value);
    TProfileFile batch = Make(start, QStringLiteral("batch.ini"));
    batch.WriteStrings(QStringLiteral("Setup"), pairs);
    // Compared through Show, so a mismatch prints readable bytes.
    EXPECT_EQ(Show(ReadBytes(PathOf(QStringLiteral("batch.ini")))), Show(ReadBytes(PathOf(QStringLiteral("one.ini")))));
    EXPECT_EQ(batch.ReadString(QStringLiteral("setup"), QStringLiteral("Album")), QStringLiteral("Płyta 2"));

    // A new section and file are made by the batch too; a line break refuses the whole batch.
    TProfileFile fresh(PathOf(QStringLiteral("fresh.ini")));
    // The second pair holds a line break, so the first pair is not written either and the file is
    // never created.
    EXPECT_THROW(fresh.WriteStrings(QStringLiteral("s"), {{QStringLiteral("a"), QStringLiteral("1")},
                                                          {QStringLiteral("b"), QStringLiteral("x\ny")}}),
                 TError);
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("fresh.ini"))));
    fresh.WriteStrings(QStringLiteral("s"),
                       {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
    EXPECT_EQ(ReadBytes(PathOf(QStringLiteral("fresh.ini"))), QByteArray("[s]\r\na=1\r\nb=2\r\n"));
}

TEST_F(ProfileFileTest, WriteThatChangesNothingLeavesTheFileUntouched)
{
    // LF line ends and a blank line: any rewrite would change the bytes.
    const QByteArray before = "[Sec]\nKey = same\n\n[Other]\nk=1\n[sec]\nz=9\n";
    const QString path = PathOf(QStringLiteral("same.ini"));
    WriteBytes(path, before);
    // A fixed modification time with nanoseconds lets any rewrite be seen, even one that keeps the
    // size.
    SetModified(path, {1000000000, 123456789});
    const struct stat was = StatOf(path);

    struct Case {
        const char *name;
        std::function<void(TProfileFile &)> change;
    };
    // "z" exists only in the second [sec] copy, which no write touches, so deleting it changes
    // nothing.
    const Case cases[] = {
        {"same value, other case of names", [](TProfileFile &f) { f.WriteString("SEC", "key", "same"); }},
        {"same value with blanks around", [](TProfileFile &f) { f.WriteString("Sec", "Key", " same "); }},
        {"delete a missing key", [](TProfileFile &f) { f.DeleteKey("Sec", "nothing"); }},
        {"delete a key of a second copy", [](TProfileFile &f) { f.DeleteKey("Sec", "z"); }},
        {"delete in a missing section", [](TProfileFile &f) { f.DeleteKey("nothing", "k"); }},
        {"erase a missing section", [](TProfileFile &f) { f.EraseSection("nothing"); }},
        {"same integer", [](TProfileFile &f) { f.WriteInteger("other", "K", 1); }},
        {"several same values at once",
         [](TProfileFile &f) {
             f.WriteStrings("sec", {{"KEY", "same"}, {"key", " same"}});
         }},
    };
    // A fresh object for each case, on the same file.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProfileFile file(path);
        c.change(file);
        EXPECT_EQ(ReadBytes(path), before);
        const struct stat now = StatOf(path);
        // The same inode and modification time show the file was neither rewritten nor replaced.
        EXPECT_EQ(now.st_ino, was.st_ino);
        EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
        EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    }
}

TEST_F(ProfileFileTest, ReadOnlyFileFailsWithTheErrorAndStaysUnchanged)
{
    const QByteArray before = "[A]\nk=1\n";
    const QString path = PathOf(QStringLiteral("ro.ini"));
    TProfileFile file = Make(before, QStringLiteral("ro.ini"));
    ASSERT_EQ(file.ReadString("A", "k"), "1");
    // The object has already read the file, so it holds a parsed copy when the file turns
    // read-only.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // Each refused write raises TError with this message naming the path.
    const QString expected = QStringLiteral("Unable to write to ") + path;

    const std::function<void()> failing[] = {
        [&] { file.WriteString("A", "k", "2"); },
        [&] { file.WriteString("B", "new", "x"); },
        [&] { file.EraseSection("A"); },
    };
    for (const auto &write : failing) {
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const TError &error) {
            EXPECT_EQ(error.Message(), expected);
        }
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(file.ReadString("A", "k"), "1"); // the failed change is not seen either
        EXPECT_FALSE(file.SectionExists("B"));
    }
    // DeleteKey raises no error here, and the file and the parsed copy still hold k=1.
    EXPECT_NO_THROW(file.DeleteKey("A", "k"));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(file.ReadString("A", "k"), "1");
    // No temporary file is left from the failed writes.
    EXPECT_EQ(FolderEntries(), QStringList{"ro.ini"});
}

TEST_F(ProfileFileTest, AWriteOnAFullDiskKeepsTheOldFileAndReportsTheError)
{
    TestSupport::TSmallDisk disk;
    // The test needs a small disk it can fill; without one it is skipped with the reason given.
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QString path = disk.Path(QStringLiteral("database.tdb"));
    const QByteArray before = "[A]\r\nk=1\r\n[C]\r\nz=1\r\n";
    WriteBytes(path, before);
    TProfileFile file(path);
    ASSERT_EQ(file.ReadString("A", "k"), "1");

    const struct {
        const char *Name;
        int Left; // bytes left free on the disk
        std::function<void()> Write;
    } cases[] = {
        {"no room at all, a small change", 0, [&] { file.WriteString("A", "k", "2"); }},
        {"no room at all, several keys", 0,
         [&] {
             file.WriteStrings("B", {{"a", "1"}, {"b", "2"}});
         }},
        {"no room at all, an erase", 0, [&] { file.EraseSection("A"); }},
        {"room for part of the new file", 8192, [&] { file.WriteString("A", "k", QString(12000, u'x')); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an emptied disk and fills it until exactly Left bytes remain.
        disk.Free();
        ASSERT_TRUE(disk.Fill(c.Left));
        // The write fails with the path in its message, and neither the file nor the parsed copy
        // changes.
        EXPECT_EQ(TestSupport::ErrorOf(c.Write), QStringLiteral("Unable to write to ") + path);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(file.ReadString("A", "k"), "1");
        EXPECT_FALSE(file.SectionExists("B"));
        // Only the database and the filler are on the disk: no temporary file of the failed write
        // remains.
        EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("database.tdb"), QStringLiteral("filler")}));
    }
    disk.Free();
    ASSERT_TRUE(disk.Fill());
    EXPECT_NO_THROW(file.DeleteKey("A", "k")); // reports nothing, changes nothing
    EXPECT_EQ(ReadBytes(path), before);

    disk.Free();
    // With the disk freed, the same write succeeds, so the failures left the object usable.
    file.WriteString("A", "k", "2");
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=2\r\n[C]\r\nz=1\r\n");
}

// A file that is there but cannot be read reads as empty and is never
// replaced by one that lacks its content; a named pipe is not even opened.
TEST_F(ProfileFileTest, AFileThatCannotBeReadIsNeverReplaced)
{
    const QByteArray before = "[A]\r\nk=1\r\n";
    const QString locked = PathOf(QStringLiteral("locked.ini"));
    WriteBytes(locked, before);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0200), 0); // write-only
    const QString folder = PathOf(QStringLiteral("folder.ini"));
    // A folder bearing a profile's name.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = PathOf(QStringLiteral("pipe.ini"));
    // A named pipe: opening it for reading would block until a writer came.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

    TestSupport::TModesBind modes;
    if (!modes.Binds())
        GTEST_SKIP() << modes.WhyNot().toStdString();
    for (const QString &path : {locked, folder, pipe}) {
        SCOPED_TRACE(path.toStdString());
        TProfileFile file(path);
        // All three exist but cannot be read, and State tells that apart from a missing file.
        EXPECT_EQ(file.State(), TProfileFileState::Unreadable);
        EXPECT_EQ(file.ReadString("A", "k", "default"), "default");
        EXPECT_EQ(file.ReadSections(), QStringList());
        // A write is refused, because the rewrite would drop the content the object could not
        // read.
        EXPECT_EQ(TestSupport::ErrorOf([&] { file.WriteString("A", "j", "2"); }),
                  QStringLiteral("Unable to write to ") + path);
        // EraseSection and DeleteKey find nothing in the empty read, raise nothing and write
        // nothing.
        EXPECT_EQ(TestSupport::ErrorOf([&] { file.EraseSection("A"); }), QString());
        file.DeleteKey("A", "k");
    }
    EXPECT_EQ(TProfileFile(PathOf(QStringLiteral("missing.ini"))).State(), TProfileFileState::Missing);
    // A path below a regular file counts as missing, not as unreadable.
    EXPECT_EQ(TProfileFile(PathOf(QStringLiteral("locked.ini/x.ini"))).State(), TProfileFileState::Missing);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0644), 0);
    // The write-only file still holds its bytes after the refused writes.
    EXPECT_EQ(ReadBytes(locked), before);
    EXPECT_EQ(TProfileFile(locked).State(), TProfileFileState::Readable);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(pipe).isFile(), false);
}

TEST_F(ProfileFileTest, MissingFolderFailsWithTheError)
{
    const QString path = PathOf(QStringLiteral("no/such/folder/database.tdb"));
    TProfileFile file(path);
    try {
        file.WriteString("A", "k", "v");
        FAIL() << "no error";
    } catch (const TError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unable to write to ") + path);
    }
    // Deletes in a file whose folder does not exist raise nothing.
    EXPECT_NO_THROW(file.DeleteKey("A", "k"));
    EXPECT_NO_THROW(file.EraseSection("A"));
    EXPECT_EQ(FolderEntries(), QStringList());
}

TEST_F(ProfileFileTest, LineBreaksAreRefusedNeverWritten)
{
    const QByteArray before = "[A]\r\nk=1\r\n";
    const QString path = PathOf(QStringLiteral("breaks.ini"));
    struct Case {
        QString section, key, value;
    };
    // Each case puts a CR or LF into the section, key or value; written as it stands, the first
    // would add an [Injected] section.
    const Case cases[] = {
        {"A", "k", "2\r\n[Injected]"}, {"A", "k", "x\ny"},  {"A", "k", "x\r"}, {"A", "k\nj", "1"},
        {"A\r\n[B", "k", "1"},         {"New\n", "k", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.section + "|" + c.key + "|" + c.value).toStdString());
        // Each case runs on an existing file and on a missing one; neither is created or changed.
        for (bool exists : {true, false}) {
            QFile::remove(path);
            if (exists)
                WriteBytes(path, before);
            TProfileFile file(path);
            try {
                file.WriteString(c.section, c.key, c.value);
                ADD_FAILURE() << "no error";
            } catch (const TError &error) {
                EXPECT_EQ(error.Message(), QStringLiteral("Unable to write to ") + path);
            }
            EXPECT_EQ(QFile::exists(path), exists);
            if (exists) {
                EXPECT_EQ(ReadBytes(path), before);
            }
        }
    }
    TProfileFile file = Make(before, QStringLiteral("breaks.ini"));
    // Erasing a section whose name holds a line break is refused too.
    EXPECT_THROW(file.EraseSection("A\n"), TError);
    EXPECT_EQ(ReadBytes(path), before);
}

// ------------------------------------------------------------------ outside changes

TEST_F(ProfileFileTest, OutsideChangeBetweenTwoCallsIsSeen)
{
    const QString path = PathOf(QStringLiteral("outside.ini"));
    struct Case {
        const char *name;
        bool settleFirst;                               // let the parsed copy become old first
        std::function<void(const QByteArray &)> change; // writes the new bytes
    };
    // Every file starts with this modification time, so the cases that put it back leave size and
    // time as before.
    const timespec fixed{1200000000, 0};
    const Case cases[] = {
        {"same size, other modification time", false,
         [&](const QByteArray &b) {
             RewriteInPlace(path, b);
             SetModified(path, {1300000000, 5});
         }},
        {"same size at once, modification time put back", false,
         [&](const QByteArray &b) {
             RewriteInPlace(path, b);
             SetModified(path, fixed);
         }},
        {"same size after a while, modification time put back", true,
         [&](const QByteArray &b) {
             RewriteInPlace(path, b);
             SetModified(path, fixed);
         }},
        {"replaced by another file of the same size and time", true,
         [&](const QByteArray &b) {
             // Another file renamed over the path has the same size and time, but another inode.
             const QString other = PathOf(QStringLiteral("other.tmp"));
             WriteBytes(other, b);
             SetModified(other, fixed);
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        WriteBytes(path, "[A]\r\nk=1\r\n");
        SetModified(path, fixed);
        TProfileFile file(path);
        ASSERT_EQ(file.ReadString("A", "k"), "1");
        if (c.settleFirst) {
            // settleFirst waits 150 ms and reads twice more, so the outside change comes well
            // after the parsed copy was made.
            QThread::msleep(150);
            ASSERT_EQ(file.ReadString("A", "k"), "1");
            ASSERT_EQ(file.ReadString("A", "k"), "1");
        }
        c.change("[A]\r\nk=2\r\n");
        EXPECT_EQ(file.ReadString("A", "k"), "2");
        // A new object on the same path reads the changed file too.
        EXPECT_EQ(TProfileFile(path).ReadSectionLines("a"), QStringList{"k=2"});
        // Our next write starts from what the other program left.
        file.WriteString("A", "j", "3");
        EXPECT_EQ(ReadBytes(path), "[A]\r\nk=2\r\nj=3\r\n");
    }
}

TEST_F(ProfileFileTest, TwoNamesOfOneFileSeeEachOthersWrites)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
    const QString path = PathOf(QStringLiteral("names.ini"));
    TProfileFile direct = Make("[A]\r\nk=1\r\n", QStringLiteral("names.ini"));
    // "sub/../" names the same file by another path.
    TProfileFile roundabout(PathOf(QStringLiteral("sub/../names.ini")));
    // QFile::link makes a symbolic link to the file.
    ASSERT_TRUE(QFile::link(path, PathOf(QStringLiteral("link.ini"))));
    TProfileFile linked(PathOf(QStringLiteral("link.ini")));
    for (const TProfileFile *file : {&direct, &roundabout, &linked})
        ASSERT_EQ(file->ReadString("A", "k"), "1");
    int value = 1;
    // Each object writes in turn, and all three must read the new value at once, without
    // DropCache.
    for (TProfileFile *writer : {&direct, &roundabout, &linked}) {
        writer->WriteInteger("A", "k", ++value);
        for (const TProfileFile *reader : {&direct, &roundabout, &linked})
            EXPECT_EQ(reader->ReadInteger("a", "K"), value);
    }
    // The last write, the value 4, is what the file holds.
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=4\r\n");
}

TEST_F(ProfileFileTest, ParsedCopyAfterOwnWritesMatchesAFreshRead)
{
    const QString path = PathOf(QStringLiteral("fresh.ini"));
    TProfileFile file(path);
    // Keys with '*' and '/' are kept as given; the second write names ABBA and lands in the same
    // section as Abba.
    file.WriteString("Abba", "2001*X*/a/*", "");
    file.WriteString("ABBA", "1999*Y*/b/*", "");
    file.WriteString("Łzy", "k", "  padded  ");
    file.WriteString("Łzy", "a=b", "c"); // the key ends at the first '='
    file.WriteString("Łzy", "[x]", "1"); // reads back as a header
    // A key starting with ';' makes a comment line, so it is no key.
    file.WriteString("Żuk", "; not a key", "1");
    file.DeleteKey("abba", "2001*x*/A/*");
    const QStringList sections = file.ReadSections();
    QStringList lines;
    for (const QString &s : sections)
        lines += file.ReadSectionLines(s);
    TProfileFile::DropCache();
    EXPECT_EQ(file.ReadSections(), sections);
    QStringList freshLines;
    for (const QString &s : sections)
        freshLines += file.ReadSectionLines(s);
    EXPECT_EQ(freshLines, lines);
    // The "[x]" key leaves a section x in the file, and the ';' key leaves a comment line, so
    // neither is among the lines.
    EXPECT_EQ(sections, (QStringList{"Abba", "Łzy", "x", "Żuk"}));
    // The value written with blanks around reads back trimmed.
    EXPECT_EQ(lines, (QStringList{"1999*Y*/b/*=", "k=padded", "a=b=c"}));
    EXPECT_EQ(ReadBytes(path), Cp1250(QStringLiteral("[Abba]\r\n1999*Y*/b/*=\r\n[Łzy]\r\nk=padded\r\na=b=c\r\n[x]\r\n"
                                                     "[Żuk]\r\n; not a key=1\r\n")));
}

// ------------------------------------------------------------------ encodings

TEST_F(ProfileFileTest, EncodingsSurviveRewrites)
{
    QByteArray high;
    // Every byte from 0x80 to 0xFF, so none can be lost or changed by a rewrite unnoticed.
    for (int b = 0x80; b <= 0xFF; ++b)
        high += char(b);
    struct Case {
        const char *name;
        QByteArray before;
        QString key, value; // written
        QByteArray after;
    };
    const Case cases[] = {
        {"every byte 0x80-0xFF survives", "[A]\r\nbytes=" + high + "\r\n", "k", "1",
         "[A]\r\nbytes=" + high + "\r\nk=1\r\n"},
        {"Polish text written as Windows-1250", "[A]\r\n", QStringLiteral("żółć"), QStringLiteral("ĄĘŚ€"),
         "[A]\r\n\xBF\xF3\xB3\xE6=\xA5\xCA\x8C\x80\r\n"},
        {"text outside Windows-1250 turns the file into UTF-8 with a mark", Cp1250(QStringLiteral("[Łzy]\r\nk=ą\r\n")),
         "j", QStringLiteral("日本 ż"), Utf8Bom(QStringLiteral("[Łzy]\r\nk=ą\r\nj=日本 ż\r\n"))},
        {"UTF-8 mark kept", Utf8Bom(QStringLiteral("[Łzy]\r\nk=ą\r\n")), "j", "2",
         Utf8Bom(QStringLiteral("[Łzy]\r\nk=ą\r\nj=2\r\n"))},
        {"UTF-16LE mark kept", CodePage::EncodeText(QStringLiteral("[Łzy]\nk=ą\n"), CodePage::TextEncoding::Utf16LeBom),
         "j", QStringLiteral("日"),
         CodePage::EncodeText(QStringLiteral("[Łzy]\r\nk=ą\r\nj=日\r\n"), CodePage::TextEncoding::Utf16LeBom)},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProfileFile file = Make(c.before, QStringLiteral("e%1.ini").arg(++n));
        const QStringList sections = file.ReadSections();
        ASSERT_EQ(sections.size(), 1);
        // Written under the section name as read, so the case does not rest on name matching.
        file.WriteString(sections[0], c.key, c.value);
        const QByteArray written = ReadBytes(file.Path());
        EXPECT_EQ(written, c.after) << Show(written);
        // The parsed copy gives back the value as written.
        EXPECT_EQ(file.ReadString(sections[0], c.key), c.value);
    }
    // The high bytes read as their Windows-1250 characters.
    TProfileFile first(PathOf(QStringLiteral("e1.ini")));
    EXPECT_EQ(first.ReadString("A", "bytes"), CodePage::DecodeWindows1250(high));
}

TEST_F(ProfileFileTest, ARewriteNeverMakesAByteOrderMarkTheFileDidNotHave)
{
    using F = TProfileFile;
    const QString utf8Mark = QStringLiteral("\u010F\u00BB\u017C"); // EF BB BF read as Windows-1250
    const QString utf16Mark = QStringLiteral("\u02D9\u0163");      // FF FE read as Windows-1250
    // Where a rewrite would start the file with bytes that read as a byte order mark, a space is
    // put before them, so the file is still read as Windows-1250.
    const WriteCase cases[] = {
        {"a blank first line dropped", "\r\n\xEF\xBB\xBFk=v\r\n[A]\r\n", [](F &f) { f.WriteString("A", "x", "1"); },
         " \xEF\xBB\xBFk=v\r\n[A]\r\nx=1\r\n"},
        {"a key put into the nameless top section", "[A]\r\n", [&](F &f) { f.WriteString("", utf8Mark + "key", "v"); },
         " \xEF\xBB\xBFkey=v\r\n[A]\r\n"},
        {"the UTF-16 mark", "[A]\r\n", [&](F &f) { f.WriteString("", utf16Mark + "x", "1"); },
         " \xFF\xFEx=1\r\n[A]\r\n"},
        {"^Z before the mark's bytes", "\x1A\xEF\xBB\xBFk=v\r\n[A]\r\n", [](F &f) { f.WriteString("A", "x", "1"); },
         " \xEF\xBB\xBFk=v\r\n[A]\r\nx=1\r\n"},
    };
    int n = 0;
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        TProfileFile file = Make(c.before, QStringLiteral("m%1.ini").arg(++n));
        c.change(file);
        const QByteArray written = ReadBytes(file.Path());
        EXPECT_EQ(written, c.after) << Show(written);
        // Checked from the parsed copy and again after DropCache: both keep the mark's characters
        // as the start of the top key's name.
        for (bool fresh : {false, true}) {
            if (fresh)
                TProfileFile::DropCache();
            EXPECT_EQ(file.ReadSections(), QStringList{"A"});
            const QStringList top = file.ReadSectionKeys(QString());
            ASSERT_EQ(top.size(), 1);
            EXPECT_TRUE(top[0].startsWith(utf8Mark) || top[0].startsWith(utf16Mark)) << top[0].toStdString();
        }
    }
}

// After every write the parsed copy holds what a fresh read of the file
// gives; a text the file's encoding cannot hold is refused, never changed.
TEST_F(ProfileFileTest, WhatAWriteLeavesInMemoryIsWhatTheFileReads)
{
    const QChar nul(0);
    // A lone high surrogate, which neither UTF-8 nor Windows-1250 can hold.
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
    const QByteArray windows1250 = "[A]\r\nk=1\r\n";
    const QByteArray utf8 = Utf8Bom(QStringLiteral("[A]\r\nk=1\r\n"));
    const QByteArray utf16 = CodePage::EncodeText(QStringLiteral("[A]\r\nk=1\r\n"), CodePage::TextEncoding::Utf16LeBom);
    struct Case {
        const char *name;
        QByteArray before;
        QString section, key, value;
        bool refused;
    };
    // refused marks the texts the file's encoding cannot hold; UTF-16 can store a lone surrogate,
    // so there it is written and read back.
    const Case cases[] = {
        {"NUL in a value", windows1250, "A", "j", QStringLiteral("a") + nul + "b", false},
        {"a value starting with NUL", windows1250, "A", "j", QString(nul) + "b", false},
        {"a key starting with NUL", windows1250, "A", QString(nul) + "j", "v", false},
        {"a section starting with NUL", windows1250, QString(nul) + "S", "j", "v", false},
        {"NUL in a UTF-16 file", utf16, "A", "j", QStringLiteral("a") + nul + "b", false},
        {"a lone surrogate in a UTF-16 file", utf16, "A", "j", lone, false},
        {"a lone surrogate in a UTF-8 file", utf8, "A", "j", lone, true},
        {"a lone surrogate in a Windows-1250 file", windows1250, "A", "j", lone, true},
        {"a lone surrogate in a key", windows1250, "A", QString(QChar(0xDC00)), "v", true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProfileFile file = Make(c.before, QStringLiteral("c%1.ini").arg(++n));
        ASSERT_EQ(file.ReadString("A", "k"), "1");
        const QString error = TestSupport::ErrorOf([&] { file.WriteString(c.section, c.key, c.value); });
        if (c.refused) {
            EXPECT_EQ(error, QStringLiteral("Unable to write to ") + file.Path());
            // A refused write leaves the bytes as before.
            EXPECT_EQ(ReadBytes(file.Path()), c.before);
        } else {
            EXPECT_EQ(error, QString());
        }
        // The parsed copy after the write is listed, then a fresh read after DropCache; both must
        // give the same.
        QStringList held;
        for (const QString &section : file.ReadSections() + QStringList{QString()})
            held << "[" + section + "]" << file.ReadSectionLines(section);
        TProfileFile::DropCache();
        QStringList read;
        for (const QString &section : file.ReadSections() + QStringList{QString()})
            read << "[" + section + "]" << file.ReadSectionLines(section);
        EXPECT_EQ(held, read);
        if (c.value == lone && !c.refused) {
            EXPECT_EQ(file.ReadString("A", "j"), lone);
        }
    }
}

// 60,000 sections, and a section of 20,000 keys: read, changed and written whole.
TEST_F(ProfileFileTest, AFileOfSixtyThousandSectionsIsReadAndWrittenWhole)
{
    // bigAdded is appended to the 20,000-key section, and erased leaves out one of the 60,000
    // other sections; -1 keeps them all.
    const auto file = [](const QByteArray &bigAdded, int erased) {
        QByteArray text = "[Du\xBF"
                          "a]\r\n";
        // The keys' years cycle through 30 values, from 1990 to 2019.
        for (int k = 0; k < 20000; ++k)
            text += QByteArray::number(1990 + k % 30) + "*P\xB3yta " + QByteArray::number(k) + "*/m/" +
                    QByteArray::number(k) + "/*=\r\n";
        text += bigAdded;
        for (int a = 0; a < 60000; ++a)
            if (a != erased)
                text +=
                    "[Wykonawca " + QByteArray::number(a) + "]\r\n1999*Album*/m/a" + QByteArray::number(a) + "/*=\r\n";
        return text;
    };
    TProfileFile profile = Make(file({}, -1), QStringLiteral("big.tdb"));
    // 60,000 numbered sections plus the big first one.
    EXPECT_EQ(profile.ReadSections().size(), 60001);
    EXPECT_EQ(profile.ReadSectionKeys(QStringLiteral("du\u017cA")).size(), 20000);
    // The new key goes at the end of the big section, where bigAdded puts it in the expected text.
    profile.WriteString(QStringLiteral("DU\u017bA"), QStringLiteral("2024*Nowa*/m/n/*"), QString());
    profile.DeleteKey(QStringLiteral("Wykonawca 123"), QStringLiteral("1999*ALBUM*/m/a123/*"));
    profile.EraseSection(QStringLiteral("wykonawca 40000"));
    QByteArray expected = file("2024*Nowa*/m/n/*=\r\n", 40000);
    // The section emptied by the delete keeps its header.
    expected.replace("[Wykonawca 123]\r\n1999*Album*/m/a123/*=\r\n", "[Wykonawca 123]\r\n");
    // EXPECT_TRUE with == avoids printing two arrays of several megabytes on a mismatch.
    EXPECT_TRUE(ReadBytes(profile.Path()) == expected);
    TProfileFile::DropCache();
    // One fewer after the erase, read fresh from disk.
    EXPECT_EQ(profile.ReadSections().size(), 60000);
}

// ------------------------------------------------------------------ the file itself

TEST_F(ProfileFileTest, RewriteKeepsPermissionsAndLinks)
{
    const QString path = PathOf(QStringLiteral("perm.ini"));
    TProfileFile file = Make("[A]\r\n", QStringLiteral("perm.ini"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    file.WriteString("A", "k", "1");
    // The rewrite keeps mode 0640 on the file.
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);

    const QString link = PathOf(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(path, link));
    // Written through a symbolic link, the link stays a link and the file it points to gets the
    // change.
    TProfileFile(link).WriteString("A", "j", "2");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=1\r\nj=2\r\n");
}

// What writers killed mid-write left of a file goes at its next write:
// temporary files of processes that are gone, or more than a day old. A
// live writer's file, files of other names and anything else stay.
TEST_F(ProfileFileTest, LeftoversOfKilledWritersGoAtTheNextWrite)
{
    // The id of no running process, and the parent of the test, which is running.
    const QString dead = QString::number(TestSupport::DeadProcessId());
    const QString live = QString::number(::getppid());
    // The temporary names are a dot, the file name, ".tmp", a process id, '-' and a number.
    const QStringList gone = {".tonaris.tnv.tmp" + dead + "-1", ".tonaris.tnv.tmp" + dead + "-27",
                              ".tonaris.tnv.tmp" + live + "-3"}; // the last one two days old
    // Kept: a live writer's file, a suffix that is no number, a name without it, another base
    // name, one without the leading dot, and the profile itself.
    const QStringList kept = {".tonaris.tnv.tmp" + live + "-2", ".tonaris.tnv.tmp" + dead + "-x", ".tonaris.tnv.tmpabc",
                              ".other.tnv.tmp" + dead + "-1",   "tonaris.tnv.tmp" + dead + "-1",  "tonaris.tnv"};
    for (const QString &name : gone + kept)
        WriteBytes(PathOf(name), "[setup]\r\n");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(".tonaris.tnv.tmp" + dead + "-9")); // a folder: not ours
    // Two days old by its modification time.
    SetModified(PathOf(gone.last()), {::time(nullptr) - 2 * 24 * 3600, 0});

    TProfileFile file(PathOf(QStringLiteral("tonaris.tnv")));
    EXPECT_EQ(file.ReadString("setup", "Album", "none"), "none"); // reading removes nothing
    // The written files plus the folder; the read removed nothing.
    EXPECT_EQ(FolderEntries().size(), gone.size() + kept.size() + 1);
    file.WriteString("setup", "Album", "A");
    QStringList expected = kept + QStringList{".tonaris.tnv.tmp" + dead + "-9"};
    expected.sort();
    QStringList entries = FolderEntries();
    entries.sort();
    EXPECT_EQ(entries, expected);
}

TEST_F(ProfileFileTest, DeleteFileRemovesTheFile)
{
    const QString path = PathOf(QStringLiteral("gone.ini"));
    TProfileFile file = Make("[A]\r\nk=1\r\n", QStringLiteral("gone.ini"));
    ASSERT_EQ(file.ReadSections(), QStringList{"A"});
    // DeleteFile is static, and it returns true both for a removed file and for one already gone.
    EXPECT_TRUE(TProfileFile::DeleteFile(path));
    EXPECT_FALSE(QFile::exists(path));
    // The object sees the file gone at its next read.
    EXPECT_EQ(file.ReadSections(), QStringList());
    EXPECT_TRUE(TProfileFile::DeleteFile(path)); // already gone
    file.WriteString("B", "j", "2");
    // A later write creates the file anew, holding only the new section.
    EXPECT_EQ(ReadBytes(path), "[B]\r\nj=2\r\n");
}

} // namespace
