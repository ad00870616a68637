/*
 * Tests THiveRegistry, which keeps registry keys and values in a text hive file in the registry
 * editor's export format, and TRegistryUpdate, which batches its writes. Each test builds a hive
 * either through the writers or by putting bytes on disk, then checks the exact file bytes, what
 * reads return, and what a fresh instance on the same path sees. Every stored write renames a new
 * file over the hive, so an unchanged inode shows that nothing was stored; nested updates store
 * once, when the outer one commits. Damaged, unreadable, full-disk and system-hive cases check
 * that the file is kept, copied or refused rather than lost.
 */
#include "common/DeadProcess.h"
#include "common/SmallDisk.h"
#include "common/TestSupport.h"
#include "platform/Error.h"
#include "platform/HiveRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <memory>
#include <ostream>
#include <sys/stat.h>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

// Failures show file contents as text.
static void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << "\n" << bytes.toStdString();
}

namespace {

// The two roots the tests use: CurrentUser lives in the hive given first to the constructor,
// LocalMachine in the optional second (system) hive.
constexpr auto User = TRegistryRoot::CurrentUser;
constexpr auto Machine = TRegistryRoot::LocalMachine;
// Root ends in a backslash and Options does not; the tests pass both forms and expect one key,
// written without the trailing backslash.
const QString Root = QStringLiteral("Software\\quillforge\\Tonaris\\");
const QString Options = QStringLiteral("Software\\quillforge\\Tonaris\\Options");

// Every hive the registry writes starts with this line and a blank line, LF only, even when the
// file it read used CR LF.
const QByteArray Header = "Windows Registry Editor Version 5.00\n\n";

// Each test gets its own QTemporaryDir, removed with the fixture, so no hive carries over from one
// test to the next.
class RegistryTest : public ::testing::Test {
protected:
    // The hive sits one folder below the temporary dir, so the tests also cover a hive whose
    // folder has to exist or be made.
    QString HivePath() const { return dir_.filePath(QStringLiteral("quillforge/Tonaris.reg")); }
    // Only the LocalMachine test uses this path, as the constructor's second argument.
    QString SystemPath() const { return dir_.filePath(QStringLiteral("system.reg")); }
    QByteArray Hive() const { return ReadBytes(HivePath()); }
    void PutHive(const QByteArray &bytes) const
    {
        // The folder is made first because the hive lives one level down; the bytes go in exactly
        // as given, with no header added.
        QDir().mkpath(QFileInfo(HivePath()).absolutePath());
        WriteBytes(HivePath(), bytes);
    }
    // Names of the files beside the hive, sorted.
    QStringList FilesBeside() const
    {
        // QDir::Hidden is needed so dot-named leftovers such as the .tmp files show up; files
        // only, sorted by name, so the list compares to a fixed QStringList.
        return QDir(QFileInfo(HivePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir_;
};

// Two spellings of one key path, a default value (empty name, written as @), a key with no values
// and a value overwritten last; the expected bytes show keys sorted by path while values keep the
// order in which they were first written.
TEST_F(RegistryTest, WritesTheHiveFileInTheRegistryEditorFormat)
{
    THiveRegistry registry(HivePath());
    registry.WriteInteger(User, Options, QStringLiteral("ShowID3"), 1);
    // Quotes and backslashes in data are escaped; the trailing backslash becomes two, so the
    // closing quote after it is not read as escaped.
    registry.WriteString(User, Root, QStringLiteral("SearchPath"), QStringLiteral("/home/ala/Muzyka \"nowa\"\\"));
    // -16777203 in 32-bit two's complement: 2^32 - 16777203 = 4278190093 = 0xff000000 + 13,
    // written as ff00000d.
    registry.WriteInteger(User, Options, QStringLiteral("Color"), -16777203);
    registry.WriteString(User, QStringLiteral("Software\\WinAmp\\"), QString(), QStringLiteral("/opt/winamp"));
    registry.WriteInteger(User, Root, QStringLiteral("Default"), 0);
    // Without its trailing backslash this path joins the key of the default value above; the data
    // beyond ASCII is stored as raw UTF-8, not escaped.
    registry.WriteString(User, QStringLiteral("Software\\WinAmp"), QStringLiteral("Skin"), QStringLiteral("Żółć"));
    // CreateKey alone gives a key block with no value lines, still followed by its blank line.
    registry.CreateKey(User, QStringLiteral("Software\\quillforge\\Tonaris\\Temp\\"));
    registry.WriteInteger(User, Options, QStringLiteral("ShowID3"), 7); // replaced in place

    EXPECT_EQ(Hive(), Header +
                          "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris]\n"
                          "\"SearchPath\"=\"/home/ala/Muzyka \\\"nowa\\\"\\\\\"\n"
                          "\"Default\"=dword:00000000\n"
                          "\n"
                          "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Options]\n"
                          "\"ShowID3\"=dword:00000007\n"
                          "\"Color\"=dword:ff00000d\n"
                          "\n"
                          "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Temp]\n"
                          "\n"
                          "[HKEY_CURRENT_USER\\Software\\WinAmp]\n"
                          "@=\"/opt/winamp\"\n"
                          "\"Skin\"=\"" +
                          QStringLiteral("Żółć").toUtf8() +
                          "\"\n"
                          "\n");
    // Written atomically: nothing but the hive is left in its folder.
    EXPECT_EQ(FilesBeside(), QStringList{QStringLiteral("Tonaris.reg")});

    // Everything reads back through a fresh instance.
    THiveRegistry again(HivePath());
    // A second instance parses the file afresh, so the negative DWORD, the default value and the
    // empty key are shown to survive the file, not only the first instance's memory.
    EXPECT_EQ(again.ReadInteger(User, Options, QStringLiteral("Color")), -16777203);
    EXPECT_EQ(again.ReadString(User, QStringLiteral("Software\\WinAmp"), QString()), QStringLiteral("/opt/winamp"));
    EXPECT_TRUE(again.KeyExists(User, QStringLiteral("Software\\quillforge\\Tonaris\\Temp")));
    EXPECT_TRUE(again.ValueNames(User, QStringLiteral("Software\\quillforge\\Tonaris\\Temp")).isEmpty());
}

// A DWORD is printed as its 32-bit pattern in eight zero-padded lower-case hex digits: 8421504 =
// 0x808080 gives 00808080, INT32_MIN gives 80000000, -1 gives ffffffff, 9999999 gives 0098967f.
TEST_F(RegistryTest, DwordsAreEightLowercaseHexDigitsInTwosComplement)
{
    const struct {
        int32_t Value;
        const char *Text;
    } cases[] = {
        {0, "dword:00000000"},         {1, "dword:00000001"},       {8421504, "dword:00808080"},
        {-16777203, "dword:ff00000d"}, {-1, "dword:ffffffff"},      {INT32_MIN, "dword:80000000"},
        {INT32_MAX, "dword:7fffffff"}, {9999999, "dword:0098967f"},
    };
    // A new temporary dir per case keeps each hive to one key with one value, so the whole file
    // can be compared.
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tonaris.reg"));
        THiveRegistry registry(path);
        registry.WriteInteger(User, Root, QStringLiteral("V"), c.Value);
        // The streamed value names the failing case in the gtest message.
        EXPECT_EQ(ReadBytes(path),
                  Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris]\n\"V\"=" + c.Text + "\n\n")
            << c.Value;
        // A fresh instance on the same path parses the hex back to the same signed value.
        EXPECT_EQ(THiveRegistry(path).ReadInteger(User, Root, QStringLiteral("V")), c.Value) << c.Text;
    }
    // Upper-case digits written by hand read the same.
    PutHive(Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Options]\n\"Color\"=DWORD:FF00000D\n");
    THiveRegistry registry(HivePath());
    // The name is asked in lower case: names match without regard to case, and the upper-case
    // DWORD still parses to -16777203.
    EXPECT_EQ(registry.ReadInteger(User, Options, QStringLiteral("color")), -16777203);
    // Upper-case hex and a missing final blank line are accepted forms, so the hive does not count
    // as damaged.
    EXPECT_FALSE(registry.UserHiveDamaged());
}

// Every text is written both as data (Text0, Text1, and so on) and as a value name, then checked
// in the file bytes and read back through a fresh instance.
TEST_F(RegistryTest, EveryTextSurvivesTheRoundTrip)
{
    // The list covers quotes and backslashes, letters beyond ASCII, CR and LF, text that looks
    // like an escape or a key line, NUL, unpaired and reversed surrogates, a real surrogate pair
    // and a control character.
    const QString texts[] = {
        QString(),
        QStringLiteral("C:\\Program Files\\foobar2000\\"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("\\\"\\\\\""),
        QStringLiteral("Zażółć gęślą jaźń ŻÓŁĆ"),
        QStringLiteral("first line\nsecond line"),
        QStringLiteral("windows\r\nline\rend\n"),
        QStringLiteral("a literal \\n is not a line break"),
        QStringLiteral("  blanks around\t"),
        QStringLiteral("[HKEY_CURRENT_USER\\Fake]"),
        QStringLiteral("ends in a backslash\\"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
        QString(QChar(0)),
        QStringLiteral("lone high ") + QChar(0xD83D) + QStringLiteral(" and low ") + QChar(0xDE00),
        QString(QChar(0xDE00)) + QChar(0xD83D), // a pair the wrong way round
        QStringLiteral("a real pair \U0001F600 and a control \x01"),
        QStringLiteral("a literal \\u0041 and \\u12"),
    };
    {
        // The writing instance lives in its own block; the checks below use a new instance that
        // knows only what the file holds.
        THiveRegistry registry(HivePath());
        int i = 0;
        for (const QString &text : texts) {
            registry.WriteString(User, Root, QStringLiteral("Text%1").arg(i), text);
            // The names take the same escapes.
            registry.WriteInteger(User, Root, text.isEmpty() ? QStringLiteral("x") : text, i);
            ++i;
        }
    }
    const QByteArray bytes = Hive();
    // A line break never splits a value over two lines of the file.
    EXPECT_TRUE(bytes.contains("\"Text5\"=\"first line\\nsecond line\"\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"Text6\"=\"windows\\r\\nline\\rend\\n\"\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"Text7\"=\"a literal \\\\n is not a line break\"\n")) << bytes.constData();
    // CR is escaped as well, so no raw CR byte reaches the file.
    EXPECT_FALSE(bytes.contains('\r'));
    // NUL and lone surrogates as code units; a real pair stays UTF-8.
    EXPECT_TRUE(bytes.contains("\"Text11\"=\"nul\\u0000inside\"\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"Text14\"=\"\\ude00\\ud83d\"\n")) << bytes.constData();
    // A valid pair is one code point and goes out as its four UTF-8 bytes, unescaped.
    EXPECT_TRUE(bytes.contains("\"Text15\"=\"a real pair \xF0\x9F\x98\x80 and")) << bytes.constData();
    EXPECT_FALSE(bytes.contains('\0'));

    THiveRegistry registry(HivePath());
    EXPECT_FALSE(registry.UserHiveDamaged());
    // Each of the 17 texts adds two names, TextN and the text itself (or x), so 34 distinct names.
    EXPECT_EQ(registry.ValueNames(User, Root).size(), 2 * std::size(texts));
    int i = 0;
    for (const QString &text : texts) {
        bool exists = false;
        // exists starts false, so the check proves ReadString sets it.
        EXPECT_EQ(registry.ReadString(User, Root, QStringLiteral("Text%1").arg(i), &exists), text) << i;
        EXPECT_TRUE(exists);
        // Reading by the text as a name returns the loop index written under it, so names decode
        // exactly like data.
        EXPECT_EQ(registry.ReadInteger(User, Root, text.isEmpty() ? QStringLiteral("x") : text), i) << i;
        ++i;
    }
}

// Key paths have no escapes in the file's bracketed key lines, so a path holding LF, CR, NUL or a
// lone surrogate would break the file or inject a key line; both writers refuse it and the file
// stays byte for byte as it was.
TEST_F(RegistryTest, AKeyPathTheFileCannotHoldIsRefused)
{
    THiveRegistry registry(HivePath());
    registry.WriteInteger(User, Root, QStringLiteral("Theme"), 1);
    const QByteArray before = Hive();
    const QString keys[] = {
        QStringLiteral("Software\\A\nB"),
        QStringLiteral("Software\\A]\r\n[HKEY_CURRENT_USER\\Injected"),
        QStringLiteral("Software\\nul") + QChar(0),
        QStringLiteral("Software\\") + QChar(0xD800),
    };
    for (const QString &key : keys) {
        // Each refusal carries the same message as other failed writes, naming the hive path.
        EXPECT_EQ(TestSupport::ErrorOf([&] { registry.WriteInteger(User, key, QStringLiteral("X"), 1); }),
                  QStringLiteral("Unable to write to ") + HivePath());
        EXPECT_EQ(TestSupport::ErrorOf([&] { registry.CreateKey(User, key); }),
                  QStringLiteral("Unable to write to ") + HivePath());
    }
    EXPECT_EQ(Hive(), before);
    // A fresh instance finds the file undamaged, so no partial key line got through.
    EXPECT_FALSE(THiveRegistry(HivePath()).UserHiveDamaged());
}

// Key paths and value names match without regard to case, also beyond ASCII; a write through
// another spelling updates the existing value and keeps the spelling it was first written with.
TEST_F(RegistryTest, NamesMatchWithoutRegardToCase)
{
    THiveRegistry registry(HivePath());
    registry.WriteInteger(User, Options, QStringLiteral("Toolbar1"), 1);
    // The same key in upper case with a trailing backslash, and the same name in upper case: this
    // replaces 1 with 2 instead of adding a value.
    registry.WriteInteger(User, QStringLiteral("SOFTWARE\\QuillForge\\tonaris\\options\\"), QStringLiteral("TOOLBAR1"),
                          2);
    registry.WriteString(User, Options, QStringLiteral("Żółw"), QStringLiteral("a"));
    registry.WriteString(User, Options, QStringLiteral("żÓŁW"), QStringLiteral("b"));

    // Two names only, each in its first spelling, although the later writes used other spellings.
    EXPECT_EQ(registry.ValueNames(User, Options), (QStringList{QStringLiteral("Toolbar1"), QStringLiteral("Żółw")}));
    EXPECT_EQ(registry.ReadInteger(User, Options, QStringLiteral("ToolBar1")), 2);
    EXPECT_EQ(
        registry.ReadString(User, QStringLiteral("software\\quillforge\\TONARIS\\Options"), QStringLiteral("ŻÓŁW")),
        QStringLiteral("b"));
    EXPECT_TRUE(registry.ValueExists(User, Options, QStringLiteral("toolbar1")));
    // DeleteValue returns true because the upper-case name matched Toolbar1.
    EXPECT_TRUE(registry.DeleteValue(User, Options, QStringLiteral("TOOLBAR1")));
    EXPECT_FALSE(registry.ValueExists(User, Options, QStringLiteral("Toolbar1")));
    // After the delete the key holds only the second name, in its first spelling, with the data of
    // the later write.
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Options]\n\"" +
                          QStringLiteral("Żółw").toUtf8() + "\"=\"b\"\n\n");
}

// A hand-written hive checks how ReadInteger converts string data and how ReadString converts a
// DWORD.
TEST_F(RegistryTest, IntegersAndStringsReadAcrossTypes)
{
    PutHive(Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris]\n"
                     "\"Abc\"=\"abc\"\n"
                     "\"Number\"=\"42\"\n"
                     "\"Negative\"=\" -7 \"\n"
                     "\"Plus\"=\"+5\"\n"
                     "\"Empty\"=\"\"\n"
                     "\"Hex\"=\"0x10\"\n"
                     "\"Big\"=\"2147483648\"\n"
                     "\"Small\"=\"-2147483648\"\n"
                     "\"Mixed\"=\"12abc\"\n"
                     "\"Binary\"=hex:01,00,00,00\n"
                     "\"Dword\"=dword:fffffff9\n");
    THiveRegistry registry(HivePath());
    // A string reads as an integer only as a whole decimal within int32 range, blanks around and a
    // sign allowed: " -7 " gives -7, "+5" gives 5, "-2147483648" gives INT32_MIN; "", "0x10",
    // "12abc", one past INT32_MAX, hex data and a missing name all give 0 and no value.
    const struct {
        const char *Name;
        bool Exists;
        int32_t Value;
    } cases[] = {
        {"Abc", false, 0},   {"Number", true, 42}, {"Negative", true, -7}, {"Plus", true, 5},
        {"Empty", false, 0}, {"Hex", false, 0},    {"Big", false, 0},      {"Small", true, INT32_MIN},
        {"Mixed", false, 0}, {"Binary", false, 0}, {"Dword", true, -7},    {"Missing", false, 0},
    };
    for (const auto &c : cases) {
        // Starting exists at the opposite of the expected result proves ReadInteger writes the
        // flag in both directions.
        bool exists = !c.Exists;
        EXPECT_EQ(registry.ReadInteger(User, Root, QLatin1String(c.Name), &exists), c.Value) << c.Name;
        EXPECT_EQ(exists, c.Exists) << c.Name;
    }
    bool exists = false;
    // A DWORD read as a string comes back in signed decimal: 0xfffffff9 is -7.
    EXPECT_EQ(registry.ReadString(User, Root, QStringLiteral("Dword"), &exists), QStringLiteral("-7"));
    EXPECT_TRUE(exists);
    // Binary data has no string form: the result is empty and exists is cleared.
    EXPECT_EQ(registry.ReadString(User, Root, QStringLiteral("Binary"), &exists), QString());
    EXPECT_FALSE(exists);
    // ValueType matches the name in any case and puts hex data under Other; a missing name gives
    // None.
    EXPECT_EQ(registry.ValueType(User, Root, QStringLiteral("binary")), TRegistryValueType::Other);
    EXPECT_EQ(registry.ValueType(User, Root, QStringLiteral("ABC")), TRegistryValueType::String);
    EXPECT_EQ(registry.ValueType(User, Root, QStringLiteral("dword")), TRegistryValueType::DWord);
    EXPECT_EQ(registry.ValueType(User, Root, QStringLiteral("Missing")), TRegistryValueType::None);
    EXPECT_FALSE(registry.UserHiveDamaged());
}

// CreateKey makes a key that its parents count through; RenameValue and DeleteKey return whether
// they changed anything.
TEST_F(RegistryTest, KeysAreCreatedDeletedWithTheirSubkeysAndValuesRenamed)
{
    THiveRegistry registry(HivePath());
    const QString temp = QStringLiteral("Software\\quillforge\\Tonaris\\Temp\\");
    EXPECT_FALSE(registry.KeyExists(User, temp));
    registry.CreateKey(User, temp);
    EXPECT_TRUE(registry.KeyExists(User, temp));
    // A parent of a created key exists through it, but KeyExists matches whole path parts, so
    // quill, a prefix of quillforge, is no key.
    EXPECT_TRUE(registry.KeyExists(User, QStringLiteral("Software\\quillforge")));
    EXPECT_FALSE(registry.KeyExists(User, QStringLiteral("Software\\quill")));

    registry.WriteString(User, temp, QStringLiteral("1_1"), QStringLiteral("Artysta"));
    registry.WriteInteger(User, temp, QStringLiteral("1_2"), 5);
    registry.WriteString(User, temp, QStringLiteral("2_1"), QStringLiteral("Inny"));
    // Renaming onto a name that already holds a value fails, and so does renaming a missing name;
    // neither changes the file.
    EXPECT_FALSE(registry.RenameValue(User, temp, QStringLiteral("1_1"), QStringLiteral("2_1")));
    EXPECT_FALSE(registry.RenameValue(User, temp, QStringLiteral("9_9"), QStringLiteral("3_1")));
    // A successful rename keeps the value's place and data: 1_2 becomes 2_2 in the middle of the
    // key.
    EXPECT_TRUE(registry.RenameValue(User, temp, QStringLiteral("1_2"), QStringLiteral("2_2")));
    // Renaming a value to its own name counts as success and changes nothing.
    EXPECT_TRUE(registry.RenameValue(User, temp, QStringLiteral("2_1"), QStringLiteral("2_1")));
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Temp]\n"
                               "\"1_1\"=\"Artysta\"\n"
                               "\"2_2\"=dword:00000005\n"
                               "\"2_1\"=\"Inny\"\n\n");

    registry.WriteInteger(User, Root, QStringLiteral("Default"), 0);
    registry.WriteInteger(User, QStringLiteral("Software\\quillforge\\Other"), QStringLiteral("X"), 1);
    // Tonar is not a whole part of any key, so nothing is deleted.
    EXPECT_FALSE(registry.DeleteKey(User, QStringLiteral("Software\\quillforge\\Tonar")));
    // DeleteKey matches in any case and removes the key's values and every key below it, here
    // Tonaris, its Default value and Temp, leaving only the Other key.
    EXPECT_TRUE(registry.DeleteKey(User, QStringLiteral("software\\QUILLFORGE\\Tonaris")));
    EXPECT_FALSE(registry.KeyExists(User, temp));
    EXPECT_FALSE(registry.ValueExists(User, Root, QStringLiteral("Default")));
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Other]\n\"X\"=dword:00000001\n\n");
}

// Calls whose outcome equals what is already stored must not touch the file.
TEST_F(RegistryTest, AWriteThatChangesNothingLeavesTheFileAlone)
{
    THiveRegistry registry(HivePath());
    registry.WriteInteger(User, Root, QStringLiteral("Default"), 0);
    registry.WriteString(User, Root, QStringLiteral("SearchPath"), QStringLiteral("/m"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(HivePath()).constData(), &before), 0);
    // These names differ only in case and the data is the same, so both writes change nothing;
    // neither does creating an existing key or deleting a missing value.
    registry.WriteInteger(User, Root, QStringLiteral("DEFAULT"), 0);
    registry.WriteString(User, Root, QStringLiteral("searchpath"), QStringLiteral("/m"));
    registry.CreateKey(User, Root);
    EXPECT_FALSE(registry.DeleteValue(User, Root, QStringLiteral("Nothing")));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(HivePath()).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino); // every real write replaces the file by rename
    // The type counts as a change: the string "0" becomes a DWORD.
    registry.WriteString(User, Root, QStringLiteral("Default"), QStringLiteral("0"));
    EXPECT_TRUE(Hive().contains("\"Default\"=\"0\"\n"));
}

// TRegistryUpdate holds back storing until the outermost update commits, while reads through the
// same instance already see the pending changes.
TEST_F(RegistryTest, AnUpdateStoresItsWritesOnceWhenItEnds)
{
    THiveRegistry registry(HivePath());
    registry.WriteInteger(User, Root, QStringLiteral("Default"), 0);
    const QByteArray before = Hive();
    {
        TRegistryUpdate outer(registry);
        registry.WriteInteger(User, Options, QStringLiteral("Grid"), 2);
        {
            // The inner commit stores nothing; its writes join the outer update.
            TRegistryUpdate inner(registry);
            registry.WriteString(User, Root, QStringLiteral("SearchPath"), QStringLiteral("/m"));
            registry.DeleteValue(User, Root, QStringLiteral("Default"));
            inner.Commit();
        }
        EXPECT_EQ(Hive(), before); // nothing stored before the outer update ends
        // Reads already see the uncommitted Grid value and the removal of Default.
        EXPECT_EQ(registry.ReadInteger(User, Options, QStringLiteral("Grid")), 2);
        EXPECT_FALSE(registry.ValueExists(User, Root, QStringLiteral("Default")));
        outer.Commit();
    }
    // One store at the outer commit: Default gone, SearchPath added, Options created.
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris]\n"
                               "\"SearchPath\"=\"/m\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Options]\n"
                               "\"Grid\"=dword:00000002\n\n");

    // An update that cannot be stored reports it and keeps nothing.
    QTemporaryDir dir;
    // A regular file named plain makes the hive's folder impossible to create, so storing must
    // fail.
    WriteBytes(dir.filePath(QStringLiteral("plain")), "x");
    THiveRegistry blocked(dir.filePath(QStringLiteral("plain/Tonaris.reg")));
    TRegistryUpdate update(blocked);
    blocked.WriteInteger(User, Root, QStringLiteral("Default"), 0);
    // Commit throws TError, and afterwards the pending write is gone from memory as well.
    EXPECT_THROW(update.Commit(), TError);
    EXPECT_FALSE(blocked.ValueExists(User, Root, QStringLiteral("Default")));
}

// Two instances share one file: each read and each write starts from the file as it is on disk,
// not from what the instance read earlier.
TEST_F(RegistryTest, ChangesMadeByOthersAreSeen)
{
    THiveRegistry first(HivePath());
    THiveRegistry second(HivePath());
    first.WriteInteger(User, Root, QStringLiteral("Theme"), 4);
    EXPECT_EQ(second.ReadInteger(User, Root, QStringLiteral("Theme")), 4);
    second.WriteInteger(User, Root, QStringLiteral("Theme"), 5);
    second.WriteInteger(User, Root, QStringLiteral("Player"), 1);
    EXPECT_EQ(first.ReadInteger(User, Root, QStringLiteral("Theme")), 5);
    // A write goes onto the file as it is now, not onto an old copy.
    first.WriteInteger(User, Root, QStringLiteral("Width"), 800);
    // The second instance's Player survived the first instance's write, so that write did not
    // start from its older copy.
    EXPECT_EQ(second.ReadInteger(User, Root, QStringLiteral("Player")), 1);
    EXPECT_EQ(second.ReadInteger(User, Root, QStringLiteral("Width")), 800);
    // Edited in place by hand.
    PutHive(Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris]\n\"Theme\"=dword:00000009\n");
    EXPECT_EQ(first.ReadInteger(User, Root, QStringLiteral("Theme")), 9);
    QFile::remove(HivePath());
    // With the file gone, the key reads as having no values.
    EXPECT_FALSE(first.ValueExists(User, Root, QStringLiteral("Theme")));
}

// Damaged hives: each keeps its readable values, is not touched by reading,
// and is copied beside itself before the first write replaces it.
TEST_F(RegistryTest, ADamagedHiveKeepsWhatCanBeReadAndIsCopiedBeforeTheFirstWrite)
{
    // A valid key with two values that every damaged form below keeps readable.
    const QByteArray good = "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris]\n"
                            "\"Theme\"=dword:00000005\n"
                            "\"SearchPath\"=\"/home/ala/Muzyka\"\n";
    // Each case adds one kind of damage: bad value lines, a file cut off mid-line, bytes that are
    // not UTF-8, no header, a value before any key, a bad key line, or a comment. A bad value line
    // is dropped on its own; values under a key line that cannot be read are lost with it.
    const struct {
        const char *Name;
        QByteArray Bytes;
        QStringList Readable; // names readable in the Tonaris key, besides Theme and SearchPath
    } cases[] = {
        {"garbage lines",
         Header + good +
             "this is not a value\n\"Broken=dword:1\n\"Player\"=dword:00000001\n"
             "\"Short\"=dword:1\n\"Unclosed\"=\"abc\n\"Trailing\"=\"x\" junk\n\"Odd\"=qword:1\n",
         {"Player"}},
        {"truncated in a dword", Header + good + "\"Player\"=dword:00000001\n\"Height\"=dword:0000", {"Player"}},
        {"truncated in a string", Header + good + "\"Player\"=dword:00000001\n\"Play1\"=\"/opt/foo", {"Player"}},
        {"truncated in a key line",
         Header + good + "\"Player\"=dword:00000001\n\n[HKEY_CURRENT_USER\\Softw",
         {"Player"}},
        {"binary junk",
         Header + good + QByteArray("\x00\xff\xfe\x12\x80garbage\n", 13) + "\"Player\"=dword:00000001\n" +
             QByteArray("\xc3\x28\x01\x02\n", 5),
         {"Player"}},
        {"not UTF-8 inside value lines",
         Header + good +
             "\"Player\"=dword:00000001\n\"Bad\"=\"a\xC3(b\"\n\"\xC0\xAF\"=dword:00000001\n"
             "\"Surrogate\"=\"\xED\xA0\x80\"\n",
         {"Player"}},
        {"truncated inside a letter", Header + good + "\"Player\"=dword:00000001\n\"Play1\"=\"\xC5", {"Player"}},
        {"no header", good + "\"Player\"=dword:00000001\n", {"Player"}},
        {"a value before any key", Header + "\"Lost\"=dword:00000001\n" + good, {}},
        {"a broken key line", Header + good + "[Software\\NoRoot]\n\"Hidden\"=dword:00000001\n", {}},
        {"a key line that is not UTF-8",
         Header + good + "[HKEY_CURRENT_USER\\Software\\Z\xC3(]\n\"Hidden\"=dword:00000001\n",
         {}},
        {"a comment", Header + "; kept only in the copy\n" + good, {}},
    };
    // Each case gets its own folder, so exactly one damaged copy can be counted.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tonaris.reg"));
        WriteBytes(path, c.Bytes);

        THiveRegistry registry(path);
        // The flag is set by reading, and the readable values, in file order, are already
        // available.
        EXPECT_TRUE(registry.UserHiveDamaged());
        EXPECT_EQ(registry.ReadInteger(User, Root, QStringLiteral("Theme")), 5);
        EXPECT_EQ(registry.ReadString(User, Root, QStringLiteral("SearchPath")), QStringLiteral("/home/ala/Muzyka"));
        QStringList expected{QStringLiteral("Theme"), QStringLiteral("SearchPath")};
        expected += c.Readable;
        EXPECT_EQ(registry.ValueNames(User, Root), expected);
        EXPECT_EQ(ReadBytes(path), c.Bytes); // reading never writes

        // The first write saves the damaged bytes to a Tonaris.reg.damaged-* file beside the hive
        // and then replaces the hive; the flag clears, since the file is now clean.
        registry.WriteInteger(User, Root, QStringLiteral("Default"), 0);
        const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("Tonaris.reg.damaged-*")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(ReadBytes(dir.filePath(copies.first())), c.Bytes);
        EXPECT_FALSE(registry.UserHiveDamaged());

        // The new hive holds every readable value and the new one.
        THiveRegistry again(path);
        EXPECT_FALSE(again.UserHiveDamaged());
        EXPECT_EQ(again.ReadInteger(User, Root, QStringLiteral("Theme")), 5);
        EXPECT_EQ(again.ReadString(User, Root, QStringLiteral("SearchPath")), QStringLiteral("/home/ala/Muzyka"));
        // The new Default value follows the kept values in the key's order.
        EXPECT_EQ(again.ValueNames(User, Root), expected + QStringList{QStringLiteral("Default")});

        // Later writes replace the clean file and make no more copies.
        again.WriteInteger(User, Root, QStringLiteral("Theme"), 6);
        // Only a damaged file is copied, so the count stays at one.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Tonaris.reg.damaged-*")}, QDir::Files).size(), 1);
    }
}

// A damaged file is copied each time before it is replaced; two copies made close together must
// not share a name or overwrite each other.
TEST_F(RegistryTest, TwoDamagedHivesInOneSecondKeepTwoCopies)
{
    const QByteArray damaged = Header + "garbage\n[HKEY_CURRENT_USER\\A]\n\"X\"=dword:00000001\n";
    PutHive(damaged);
    THiveRegistry registry(HivePath());
    // This write copies the first damaged file and stores a clean hive holding X and Y.
    registry.WriteInteger(User, QStringLiteral("A"), QStringLiteral("Y"), 1);
    // The hive is damaged again by hand, and Y is no longer in it.
    PutHive(damaged + "more garbage\n");
    // The write starts from the new damaged file, so the result holds X from that file and Z from
    // the write, and no Y.
    registry.WriteInteger(User, QStringLiteral("A"), QStringLiteral("Z"), 1);
    const QStringList copies = QDir(QFileInfo(HivePath()).absolutePath())
                                   .entryList({QStringLiteral("Tonaris.reg.damaged-*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(copies.size(), 2);
    QList<QByteArray> contents{ReadBytes(QFileInfo(HivePath()).absolutePath() + "/" + copies[0]),
                               ReadBytes(QFileInfo(HivePath()).absolutePath() + "/" + copies[1])};
    // Which copy sorts first is not fixed, so contents are matched without regard to order.
    EXPECT_TRUE(contents.contains(damaged));
    EXPECT_TRUE(contents.contains(damaged + "more garbage\n"));
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\A]\n\"X\"=dword:00000001\n\"Z\"=dword:00000001\n\n");
}

// A hive as the registry editor exports it: reading must not call it damaged, and rewriting must
// change only the form, never the data.
TEST_F(RegistryTest, ValuesOfOtherTypesAndOtherFileFormsAreKept)
{
    // As the registry editor exports them: CR LF, a long binary value over
    // several lines, a multi-string, an empty key, keys in any order.
    PutHive("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\WinAmp]\r\n"
            "@=\"C:\\\\Program Files\\\\Winamp\"\r\n"
            "\"Blob\"=hex:01,02,03,\\\r\n"
            "  04,05\r\n"
            "\"Multi\"=hex(7):61,00,00,00,00,00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Empty]\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\WinAmp]\r\n"
            "\"Later\"=dword:00000002\r\n");
    THiveRegistry registry(HivePath());
    EXPECT_FALSE(registry.UserHiveDamaged());
    const QString winamp = QStringLiteral("Software\\WinAmp");
    // The doubled backslashes in the file decode to single ones in the default value.
    EXPECT_EQ(registry.ReadString(User, winamp, QString()), QStringLiteral("C:\\Program Files\\Winamp"));
    // The hex value spread over two lines by a trailing backslash reads as one value.
    EXPECT_TRUE(registry.ValueExists(User, winamp, QStringLiteral("blob")));
    // Multi-string data has the type Other.
    EXPECT_EQ(registry.ValueType(User, winamp, QStringLiteral("Multi")), TRegistryValueType::Other);
    // The value Later, from a second block of the same key, joins that key.
    EXPECT_EQ(registry.ReadInteger(User, winamp, QStringLiteral("Later")), 2);
    EXPECT_TRUE(registry.KeyExists(User, QStringLiteral("Software\\Empty")));

    registry.WriteInteger(User, winamp, QStringLiteral("New"), 3);
    // After one write: LF line ends, the Empty key first in sorted order, the two blocks of the
    // other key joined, the binary value on one line, and the multi-string kept as its text.
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\Software\\Empty]\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Software\\WinAmp]\n"
                               "@=\"C:\\\\Program Files\\\\Winamp\"\n"
                               "\"Blob\"=hex:01,02,03,04,05\n"
                               "\"Multi\"=hex(7):61,00,00,00,00,00\n"
                               "\"Later\"=dword:00000002\n"
                               "\"New\"=dword:00000003\n"
                               "\n");
    EXPECT_EQ(FilesBeside(), QStringList{QStringLiteral("Tonaris.reg")});
}

// A UTF-16 little-endian file with its FF FE byte order mark is read like a UTF-8 one.
TEST_F(RegistryTest, ReadsTheUtf16ExportsOfTheRegistryEditor)
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\foobar2000]\r\n"
                                        "\"InstallDir\"=\"D:\\\\Gęśl\"\r\n\r\n");
    QByteArray bytes("\xff\xfe");
    // The UTF-16 code units of text follow the mark, two bytes each.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    PutHive(bytes);
    THiveRegistry registry(HivePath());
    EXPECT_FALSE(registry.UserHiveDamaged());
    EXPECT_EQ(registry.ReadString(User, QStringLiteral("Software\\foobar2000"), QStringLiteral("installdir")),
              QStringLiteral("D:\\Gęśl"));
}

// LocalMachine comes only from the second hive and refuses every write; a LocalMachine block
// inside the user hive is seen by neither root.
TEST_F(RegistryTest, LocalMachineReadsTheSystemHiveAndIsNeverWritten)
{
    const QByteArray system = Header + "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MediaPlayer]\n"
                                       "\"Installation Directory\"=\"/opt/wmp\"\n\n";
    WriteBytes(SystemPath(), system);
    PutHive(Header + "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MediaPlayer]\n"
                     "\"Installation Directory\"=\"/from/user/hive\"\n\n");
    THiveRegistry registry(HivePath(), SystemPath());
    const QString key = QStringLiteral("Software\\Microsoft\\MediaPlayer\\");
    const QString name = QStringLiteral("Installation Directory");
    // The system hive's value is returned, not the user hive's block under the same path.
    EXPECT_EQ(registry.ReadString(Machine, key, name), QStringLiteral("/opt/wmp"));
    // That block in the user hive does not appear under CurrentUser either.
    EXPECT_FALSE(registry.ValueExists(User, key, name));

    // Each of the six writers throws TError for LocalMachine, and the system file stays byte for
    // byte.
    EXPECT_THROW(registry.WriteString(Machine, key, name, QStringLiteral("/x")), TError);
    EXPECT_THROW(registry.WriteInteger(Machine, key, QStringLiteral("New"), 1), TError);
    EXPECT_THROW(registry.DeleteValue(Machine, key, name), TError);
    EXPECT_THROW(registry.RenameValue(Machine, key, name, QStringLiteral("Other")), TError);
    EXPECT_THROW(registry.DeleteKey(Machine, key), TError);
    EXPECT_THROW(registry.CreateKey(Machine, QStringLiteral("Software\\New")), TError);
    EXPECT_EQ(ReadBytes(SystemPath()), system);
    EXPECT_EQ(registry.ReadString(Machine, key, name), QStringLiteral("/opt/wmp"));

    // Without a system hive the root is empty.
    THiveRegistry userOnly(HivePath());
    EXPECT_FALSE(userOnly.ValueExists(Machine, key, name));
    EXPECT_FALSE(userOnly.KeyExists(Machine, key));
}

// A path that cannot be read as a regular file reads as empty and refuses every write, so whatever
// stands there is kept.
TEST_F(RegistryTest, AHiveThatCannotBeReadIsNeverReplaced)
{
    // A folder where the hive should be: it cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(HivePath()));
    THiveRegistry registry(HivePath());
    EXPECT_FALSE(registry.ValueExists(User, Root, QStringLiteral("Default")));
    try {
        registry.WriteInteger(User, Root, QStringLiteral("Default"), 0);
        FAIL() << "the write went through";
    } catch (const TError &error) {
        // The message names the hive path.
        EXPECT_EQ(error.Message(), QStringLiteral("Unable to write to ") + HivePath());
    }
    // The folder is still there, not replaced by a hive file.
    EXPECT_TRUE(QFileInfo(HivePath()).isDir());

    // A hive whose folder cannot be made reports the same error.
    WriteBytes(dir_.filePath(QStringLiteral("plain")), "x");
    // As in the update test, a regular file named plain blocks making the hive's folder.
    THiveRegistry blocked(dir_.filePath(QStringLiteral("plain/Tonaris.reg")));
    EXPECT_THROW(blocked.WriteInteger(User, Root, QStringLiteral("Default"), 0), TError);
}

// A full disk: the write fails with the error, the hive on disk stays as it
// was (also a damaged one, whose copy cannot be made either), nothing is
// left beside it, and the values in memory are those of the file again.
TEST_F(RegistryTest, AWriteOnAFullDiskKeepsTheOldHiveAndReportsTheError)
{
    TestSupport::TSmallDisk disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    // A clean hive holding Theme = 5; the damaged cases append garbage, so a copy must be made
    // before the write.
    const QByteArray clean =
        Header + "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris]\n\"Theme\"=dword:00000005\n\n";
    const struct {
        const char *Name;
        QByteArray Before;
        int Left; // bytes left free on the disk
    } cases[] = {
        {"clean hive, no room at all", clean, 0},
        {"clean hive, room for part of the new one", clean, 8192},
        {"damaged hive, no room for its copy", clean + "garbage\n", 0},
        {"damaged hive, room for its copy only", clean + "garbage\n", 4096},
    };
    // n numbers a fresh folder per case, so each case starts with only its hive.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        disk.Free();
        const QString path = disk.Path(QStringLiteral("case%1/Tonaris.reg").arg(++n));
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, c.Before);
        THiveRegistry registry(path);
        // Theme is read before the disk fills, so the failing writes start from a loaded hive.
        ASSERT_EQ(registry.ReadInteger(User, Root, QStringLiteral("Theme")), 5);
        ASSERT_TRUE(disk.Fill(c.Left));

        // 12000 characters make each new hive larger than the space left in any case; the second
        // write goes through an update, so its failure comes at Commit.
        const std::function<void()> writes[] = {
            [&] { registry.WriteString(User, Root, QStringLiteral("SearchPath"), QString(12000, u'x')); },
            [&] {
                TRegistryUpdate update(registry);
                registry.WriteInteger(User, Root, QStringLiteral("Theme"), 6);
                registry.WriteString(User, Options, QStringLiteral("Play1"), QString(12000, u'y'));
                update.Commit();
            },
        };
        for (const auto &write : writes) {
            // Each failed write reports the write error, leaves the hive's bytes, no temporary
            // file and no damaged copy, and puts memory back to the file: Theme 5, no SearchPath,
            // no Options key.
            EXPECT_EQ(TestSupport::ErrorOf(write), QStringLiteral("Unable to write to ") + path);
            EXPECT_EQ(ReadBytes(path), c.Before);
            EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("Tonaris.reg")});
            EXPECT_EQ(registry.ReadInteger(User, Root, QStringLiteral("Theme")), 5);
            EXPECT_FALSE(registry.ValueExists(User, Root, QStringLiteral("SearchPath")));
            EXPECT_FALSE(registry.KeyExists(User, Options));
        }

        // With room again the same write goes through.
        disk.Free();
        // The same kind of write now succeeds, on the damaged cases too, and a fresh instance sees
        // it.
        registry.WriteInteger(User, Root, QStringLiteral("Theme"), 6);
        EXPECT_EQ(THiveRegistry(path).ReadInteger(User, Root, QStringLiteral("Theme")), 6);
    }
}

// Keys nobody asked for are written back as they stood; a value added to
// such a key follows its lines, a changed one keeps its place, and a block
// not in the registry's own form is written in that form.
TEST_F(RegistryTest, ValuesNotReadAreWrittenBackAsTheyStood)
{
    // A has a default value, an escaped quote and raw UTF-8 data; B names X twice in other letter
    // case; C's value line has blanks around the name and the equals sign.
    const QByteArray a = "[HKEY_CURRENT_USER\\A]\n@=\"domy\xC5\x9Blna\"\n\"One\"=dword:00000001\n"
                         "\"Two\"=\"zwei \\\"2\\\"\"\n\"Three\"=\"drei\"\n\n";
    const QByteArray b = "[HKEY_CURRENT_USER\\B]\n\"X\"=dword:00000001\n\"x\"=dword:00000002\n\n";
    PutHive(Header + a + b + "[HKEY_CURRENT_USER\\C]\n  \"Spaced\" = \"v\"\n\n");
    THiveRegistry registry(HivePath());
    EXPECT_FALSE(registry.UserHiveDamaged());

    // The key is found as lower-case a, and Four goes after A's last line; the earlier lines keep
    // their bytes.
    registry.WriteString(User, QStringLiteral("a"), QStringLiteral("Four"), QStringLiteral("vier"));
    const QByteArray aFour = "[HKEY_CURRENT_USER\\A]\n@=\"domy\xC5\x9Blna\"\n\"One\"=dword:00000001\n"
                             "\"Two\"=\"zwei \\\"2\\\"\"\n\"Three\"=\"drei\"\n\"Four\"=\"vier\"\n\n";
    // C, not in the registry's own form, is rewritten even though nobody asked for it; B keeps
    // both of its lines.
    EXPECT_EQ(Hive(), Header + aFour + b + "[HKEY_CURRENT_USER\\C]\n\"Spaced\"=\"v\"\n\n");

    // Two becomes a DWORD on its own line, keeping its place; the other lines stay.
    registry.WriteInteger(User, QStringLiteral("A"), QStringLiteral("two"), 5);
    const QByteArray aTwo = "[HKEY_CURRENT_USER\\A]\n@=\"domy\xC5\x9Blna\"\n\"One\"=dword:00000001\n"
                            "\"Two\"=dword:00000005\n\"Three\"=\"drei\"\n\"Four\"=\"vier\"\n\n";
    EXPECT_EQ(Hive(), Header + aTwo + b + "[HKEY_CURRENT_USER\\C]\n\"Spaced\"=\"v\"\n\n");

    // The loop reads through the writing instance and through a fresh one; the released pointer is
    // deleted at the end of each pass.
    for (THiveRegistry *reader : {&registry, std::make_unique<THiveRegistry>(HivePath()).release()}) {
        EXPECT_EQ(reader->ValueNames(User, QStringLiteral("A")),
                  (QStringList{QString(), "One", "Two", "Three", "Four"}));
        EXPECT_EQ(reader->ReadString(User, QStringLiteral("A"), QString()), QStringLiteral("domyślna"));
        EXPECT_EQ(reader->ReadInteger(User, QStringLiteral("A"), QStringLiteral("TWO")), 5);
        EXPECT_EQ(reader->ValueNames(User, QStringLiteral("B")), QStringList{"X"}); // the later value wins
        EXPECT_EQ(reader->ReadInteger(User, QStringLiteral("B"), QStringLiteral("X")), 2);
        if (reader != &registry)
            delete reader;
    }
    // Once read, a key is written in the registry's form.
    registry.WriteInteger(User, QStringLiteral("C"), QStringLiteral("New"), 1);
    EXPECT_EQ(Hive(), Header + aTwo + "[HKEY_CURRENT_USER\\B]\n\"X\"=dword:00000002\n\n" +
                          "[HKEY_CURRENT_USER\\C]\n\"Spaced\"=\"v\"\n\"New\"=dword:00000001\n\n");
}

// A write copies the keys it does not touch as they stood and puts every key
// in order: keys out of order, a key written twice (its second block in
// other letter case), an empty key, a path with empty parts, a last block
// without its blank line, a path beyond ASCII.
TEST_F(RegistryTest, KeysAWriteDoesNotTouchKeepTheirLinesAndGoInOrder)
{
    // Keys out of order, B split into two blocks with the second in lower case, a key beyond
    // ASCII, an empty key, a path with a doubled and a trailing backslash, and C without its final
    // blank line.
    PutHive(Header + "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"1\"\n\n"
                     "[HKEY_CURRENT_USER\\Software\\A]\n\"a\"=dword:00000001\n\n"
                     "[HKEY_CURRENT_USER\\Software\\\xC5\xBB\xC3\xB3\xC5\x82w]\n\"\xC5\xBC\"=\"z\"\n\n"
                     "[hkey_current_user\\software\\b]\n\"b2\"=\"2\"\n\n"
                     "[HKEY_CURRENT_USER\\Software\\Empty]\n\n"
                     "[HKEY_CURRENT_USER\\\\Software\\Parts\\]\n\"p\"=\"x\"\n\n"
                     "[HKEY_CURRENT_USER\\Software\\C]\n\"c\"=\"3\"\n");
    THiveRegistry registry(HivePath());
    EXPECT_FALSE(registry.UserHiveDamaged());
    // Adding key D rewrites the file with every key sorted: D between C and Empty, the B blocks
    // joined in their first spelling, the extra backslashes dropped, the non-ASCII key last, and a
    // blank line after C.
    registry.WriteInteger(User, QStringLiteral("Software\\D"), QStringLiteral("d"), 5);
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\Software\\A]\n\"a\"=dword:00000001\n\n"
                               "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"1\"\n\"b2\"=\"2\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\C]\n\"c\"=\"3\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\D]\n\"d\"=dword:00000005\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Empty]\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Parts]\n\"p\"=\"x\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\\xC5\xBB\xC3\xB3\xC5\x82w]\n\"\xC5\xBC\"=\"z\"\n\n");
    for (THiveRegistry *reader : {&registry, std::make_unique<THiveRegistry>(HivePath()).release()}) {
        // The non-ASCII key and its value name both match in the other letter case.
        EXPECT_EQ(reader->ReadString(User, QStringLiteral("SOFTWARE\\\u017c\u00d3\u0141W"), QStringLiteral("\u017b")),
                  QStringLiteral("z"));
        EXPECT_EQ(reader->ValueNames(User, QStringLiteral("software\\b")), (QStringList{"b", "b2"}));
        EXPECT_TRUE(reader->KeyExists(User, QStringLiteral("Software\\empty")));
        // Bb is not B, so letters beyond a key's path do not match it.
        EXPECT_FALSE(reader->KeyExists(User, QStringLiteral("Software\\Bb")));
        if (reader != &registry)
            delete reader;
    }
}

// Keys read from the file (their paths kept as the file's bytes) and keys
// made since (kept as text) are one list: found in any letter case, a key
// existing through one below it, deleted with those below it, and written
// in the registry editor's order (a backslash before every character).
TEST_F(RegistryTest, KeysReadFromTheFileAndKeysMadeSinceMatchAndSortAlike)
{
    // Ab-x follows Ab\Cd in the sorted file: with a backslash sorting before every character, all
    // keys under Ab come before Ab-x, although '-' has a lower code than a backslash.
    PutHive(Header + "[HKEY_CURRENT_USER\\Software\\Ab]\n\"a\"=\"1\"\n\n"
                     "[HKEY_CURRENT_USER\\Software\\Ab\\Cd]\n\"c\"=\"2\"\n\n"
                     "[HKEY_CURRENT_USER\\Software\\Ab-x]\n\"x\"=\"3\"\n\n"
                     "[HKEY_CURRENT_USER\\Software\\Zz\\Deep\\Er]\n\"z\"=\"4\"\n\n");
    THiveRegistry registry(HivePath());
    // A key read from the file is found with its path and value name in other letter case.
    EXPECT_EQ(registry.ReadString(User, QStringLiteral("SOFTWARE\\aB\\cD"), QStringLiteral("C")), QStringLiteral("2"));
    // Zz and Zz\Deep exist only as parents of Zz\Deep\Er.
    EXPECT_TRUE(registry.KeyExists(User, QStringLiteral("software\\ZZ")));
    EXPECT_TRUE(registry.KeyExists(User, QStringLiteral("software\\zz\\DEEP")));
    // C is a prefix of the part Cd, not a whole part, so no key matches.
    EXPECT_FALSE(registry.KeyExists(User, QStringLiteral("software\\Ab\\C")));
    // The new key under Ab keeps its spelling ab as given and sorts after Ab\Cd and before Ab-x;
    // the write to AB-X joins the existing key, which keeps the spelling Ab-x.
    registry.WriteString(User, QStringLiteral("Software\\ab\\\u0104"), QStringLiteral("q"), QStringLiteral("5"));
    registry.WriteString(User, QStringLiteral("Software\\AB-X"), QStringLiteral("y"), QStringLiteral("6"));
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\Software\\Ab]\n\"a\"=\"1\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Ab\\Cd]\n\"c\"=\"2\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\ab\\\xC4\x84]\n\"q\"=\"5\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Ab-x]\n\"x\"=\"3\"\n\"y\"=\"6\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Zz\\Deep\\Er]\n\"z\"=\"4\"\n\n");
    // Deleting Ab removes Ab\Cd from the file and the new key below it, but not Ab-x, whose name
    // only starts with Ab.
    EXPECT_TRUE(registry.DeleteKey(User, QStringLiteral("SOFTWARE\\AB")));
    // The new key below Ab, asked in lower case, is gone with its parent.
    EXPECT_FALSE(registry.KeyExists(User, QStringLiteral("Software\\Ab\\\u0105")));
    EXPECT_EQ(Hive(), Header + "[HKEY_CURRENT_USER\\Software\\Ab-x]\n\"x\"=\"3\"\n\"y\"=\"6\"\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Zz\\Deep\\Er]\n\"z\"=\"4\"\n\n");
    // A fresh instance finds y in Ab-x in any letter case.
    EXPECT_EQ(THiveRegistry(HivePath()).ReadString(User, QStringLiteral("software\\ab-X"), QStringLiteral("Y")),
              QStringLiteral("6"));
}

// A value changed in a key nobody has read is changed on its own line, every
// other line staying as it stood. Where the name may stand on more lines than
// one (in other letter case, or written with escapes) the key is read from
// the first of them on, and the later line's value is the one changed.
TEST_F(RegistryTest, AValueChangedInAKeyNotReadKeepsTheKeysOtherLines)
{
    const QByteArray z = "[HKEY_CURRENT_USER\\Z]\n\"z\"=\"zz\"\n\n";
    // Builds A, B and a fixed Z key; each step's expected A or B replaces the previous one, and a
    // step with both empty must leave the file untouched.
    const auto hive = [&](const QByteArray &a, const QByteArray &b) {
        return Header + "[HKEY_CURRENT_USER\\A]\n" + a + "\n" + "[HKEY_CURRENT_USER\\B]\n" + b + "\n" + z;
    };
    // A value name with non-ASCII UTF-8 bytes and a space, and data with an escaped backslash.
    const QByteArray a = "@=\"d\"\n\"One\"=dword:00000001\n\"Warto\xC5\x9B\xC4\x87 7\"=\"p\\\\q\"\n\"Three\"=\"3\"\n";
    // B names X twice in other case with Mid between, and has a name holding an escaped quote.
    const QByteArray b =
        "\"X\"=dword:00000001\n\"Mid\"=\"m\"\n\"x\"=dword:00000002\n\"a\\\"b\"=\"q\"\n\"Last\"=\"l\"\n";
    PutHive(hive(a, b));
    THiveRegistry registry(HivePath());
    const struct {
        const char *Name;
        std::function<void()> Write;
        QByteArray A, B;
    } steps[] = {
        {"a name beyond ASCII in other case",
         [&] {
             // The upper-case name matches the file's name; only that line changes, with its
             // quotes escaped, and the name keeps the file's bytes.
             registry.WriteString(User, QStringLiteral("a"), QStringLiteral("WARTO\u015a\u0106 7"),
                                  QStringLiteral("\"n\""));
         },
         "@=\"d\"\n\"One\"=dword:00000001\n\"Warto\xC5\x9B\xC4\x87 7\"=\"\\\"n\\\"\"\n\"Three\"=\"3\"\n", b},
        {"a string becomes a number",
         [&] { registry.WriteInteger(User, QStringLiteral("A"), QStringLiteral("three"), -1); },
         "@=\"d\"\n\"One\"=dword:00000001\n\"Warto\xC5\x9B\xC4\x87 7\"=\"\\\"n\\\"\"\n\"Three\"=dword:ffffffff\n", b},
        {"the same data again",
         [&] { registry.WriteInteger(User, QStringLiteral("A"), QStringLiteral("One"), 1); },
         {},
         {}},
        {"a name on two lines",
         [&] { registry.WriteInteger(User, QStringLiteral("B"), QStringLiteral("x"), 3); },
         {},
         "\"X\"=dword:00000003\n\"Mid\"=\"m\"\n\"a\\\"b\"=\"q\"\n\"Last\"=\"l\"\n"},
        {"the default value",
         [&] { registry.WriteString(User, QStringLiteral("A"), QString(), QStringLiteral("e")); },
         "@=\"e\"\n\"One\"=dword:00000001\n\"Warto\xC5\x9B\xC4\x87 7\"=\"\\\"n\\\"\"\n\"Three\"=dword:ffffffff\n",
         {}},
    };
    QByteArray aNow = a;
    QByteArray bNow = b;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Name);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(HivePath()).constData(), &before), 0);
        step.Write();
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(HivePath()).constData(), &after), 0);
        // Empty A and B mark a step that must store nothing, shown by the unchanged inode.
        if (step.A.isEmpty() && step.B.isEmpty()) {
            EXPECT_EQ(before.st_ino, after.st_ino); // not written again
            continue;
        }
        // A step changes one key; the other keeps the bytes left by earlier steps.
        aNow = step.A.isEmpty() ? aNow : step.A;
        bNow = step.B.isEmpty() ? bNow : step.B;
        EXPECT_EQ(Hive(), hive(aNow, bNow));
    }
    // A name written with escapes, in a key read from its line on.
    PutHive(hive(a, b));
    THiveRegistry escaped(HivePath());
    // A"B matches the file's escaped a"b name in other case; only that line's data changes, and
    // the lines before it, both X and x among them, stay as they stood.
    escaped.WriteString(User, QStringLiteral("B"), QStringLiteral("A\"B"), QStringLiteral("r"));
    EXPECT_EQ(Hive(),
              hive(a, "\"X\"=dword:00000001\n\"Mid\"=\"m\"\n\"x\"=dword:00000002\n\"a\\\"b\"=\"r\"\n\"Last\"=\"l\"\n"));
    THiveRegistry again(HivePath());
    // Reading B now merges X and x into one name, X, with the later value 2.
    EXPECT_EQ(again.ValueNames(User, QStringLiteral("B")), (QStringList{"X", "Mid", "a\"b", "Last"}));
    EXPECT_EQ(again.ReadInteger(User, QStringLiteral("B"), QStringLiteral("X")), 2);
    EXPECT_EQ(again.ReadString(User, QStringLiteral("B"), QStringLiteral("a\"B")), QStringLiteral("r"));
}

// 60,000 keys, and a key of 20,000 values: read, changed and written whole.
TEST_F(RegistryTest, AHiveOfSixtyThousandKeysIsReadAndWrittenWhole)
{
    // k = -1 gives key A; the others are K100000 to K159999, so they sort in the order generated.
    const auto keyLine = [](int k) {
        return k < 0 ? QByteArray("[HKEY_CURRENT_USER\\Software\\A]\n")
                     : "[HKEY_CURRENT_USER\\Software\\K" + QByteArray::number(k + 100000) + "]\n";
    };
    // Each value name is a fixed non-ASCII word followed by v + 100000.
    const auto valueLine = [](int v, const QByteArray &data) {
        return "\"Warto\xC5\x9B\xC4\x87 " + QByteArray::number(v + 100000) + "\"=" + data + "\n";
    };
    // changedKey marks the key whose one value is 0x2a = 42; added goes after A's 20,000 values.
    const auto hive = [&](int changedKey, const QByteArray &added) {
        QByteArray text = Header + keyLine(-1);
        for (int v = 0; v < 20000; ++v)
            text += valueLine(v, "\"/m/p\xC5\x82yta " + QByteArray::number(v) + "\"");
        text += added + "\n";
        for (int k = 0; k < 60000; ++k) {
            text += keyLine(k);
            text += valueLine(0, k == changedKey ? "dword:0000002a" : "dword:00000001");
            text += "\n";
        }
        return text;
    };
    PutHive(hive(-1, {}));
    THiveRegistry registry(HivePath());
    // K130000 is k = 30000, and its value name is that of v = 0, asked here in lower case; the
    // value is still 1.
    EXPECT_EQ(
        registry.ReadInteger(User, QStringLiteral("Software\\K130000"), QStringLiteral("warto\u015b\u0107 100000")), 1);
    registry.WriteInteger(User, QStringLiteral("Software\\K130000"), QStringLiteral("Warto\u015b\u0107 100000"), 42);
    registry.WriteString(User, QStringLiteral("Software\\A"), QStringLiteral("Nowa"), QStringLiteral("n"));
    // Both changes land in one rewritten file equal to the generated one: 42 in key 30000 and Nowa
    // after A's last value.
    EXPECT_EQ(Hive(), hive(30000, "\"Nowa\"=\"n\"\n"));
    // 20,000 generated values plus Nowa.
    EXPECT_EQ(THiveRegistry(HivePath()).ValueNames(User, QStringLiteral("Software\\A")).size(), 20001);
}

// A named pipe at the hive's path is no hive: it is never opened (that would
// wait for a writer), reads as empty and refuses writes.
TEST_F(RegistryTest, ANamedPipeAtTheHivePathNeitherBlocksNorIsReplaced)
{
    QDir().mkpath(QFileInfo(HivePath()).absolutePath());
    // Creates the named pipe at the hive's path, with permission bits 0644.
    ASSERT_EQ(::mkfifo(QFile::encodeName(HivePath()).constData(), 0644), 0);
    THiveRegistry registry(HivePath());
    // Reads answer as for an empty hive and return without blocking.
    EXPECT_FALSE(registry.ValueExists(User, Root, QStringLiteral("Default")));
    EXPECT_EQ(TestSupport::ErrorOf([&] { registry.WriteInteger(User, Root, QStringLiteral("Default"), 0); }),
              QStringLiteral("Unable to write to ") + HivePath());
    // The pipe remains; no hive file replaced it.
    EXPECT_FALSE(QFileInfo(HivePath()).isFile());
}

// At start the hive's folder loses what a killed write of the hive left.
TEST_F(RegistryTest, LeftoversOfAKilledWriteGoAtStart)
{
    PutHive(Header);
    const QString folder = QFileInfo(HivePath()).absolutePath() + "/";
    const QString dead = QString::number(TestSupport::DeadProcessId());
    // A leftover named after a process that no longer runs is removed when an instance is built.
    WriteBytes(folder + ".Tonaris.reg.tmp" + dead + "-4", Header);
    WriteBytes(folder + ".Tonaris.reg.tmp" + QString::number(::getppid()) + "-5", Header); // a live writer's
    THiveRegistry registry(HivePath());
    // Only the dead process's leftover goes; the live one and the hive stay. The dot-named
    // leftover sorts before Tonaris.reg.
    EXPECT_EQ(FilesBeside(), (QStringList{".Tonaris.reg.tmp" + QString::number(::getppid()) + "-5", "Tonaris.reg"}));
}

TEST_F(RegistryTest, DefaultHivePathFollowsXdgConfigHome)
{
    // The variable is saved so the last check can restore the test run's own value.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // An absolute XDG_CONFIG_HOME, spaces included, is used as given.
    qputenv("XDG_CONFIG_HOME", "/tmp/some config");
    EXPECT_EQ(THiveRegistry::DefaultHivePath(), QStringLiteral("/tmp/some config/quillforge/Tonaris.reg"));
    // A relative value is ignored, just as an unset one, and the path falls back to .config in the
    // home folder.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(THiveRegistry::DefaultHivePath(), QDir::homePath() + QStringLiteral("/.config/quillforge/Tonaris.reg"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(THiveRegistry::DefaultHivePath(), QDir::homePath() + QStringLiteral("/.config/quillforge/Tonaris.reg"));
    // With the run's value restored, the expected path is that value plus the hive's subpath,
    // which holds when the run sets it to an absolute folder.
    qputenv("XDG_CONFIG_HOME", saved);
    // The test run's own configuration folder, never the user's.
    EXPECT_EQ(THiveRegistry::DefaultHivePath(),
              QString::fromLocal8Bit(saved) + QStringLiteral("/quillforge/Tonaris.reg"));
}

} // namespace
