/*
 * Tests the update-check model: reading the downloaded descriptor, deciding whether its version is
 * new, building the installer address, checking the installer's libsodium signature, and
 * formatting sizes. Key pairs from ReleaseFixtures sign a version, a name and installer bytes
 * together. WriteBytes puts raw bytes on disk, so each file-based check runs the same cases as the
 * in-memory one.
 */
#include "settings/UpdateCheck.h"
#include "common/TestSupport.h"
#include "platform/CodePage.h"
#include "settings/ReleaseFixtures.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

using TestSupport::WriteBytes;
using namespace ReleaseTest;
using namespace UpdateCheck;

// Section and key names match regardless of letter case, and values are decoded from Windows-1250,
// so the date's non-ASCII letters come back unchanged. A page without the section, or a missing
// file, leaves fields that ShownValue renders as the placeholder "brak danych".
TEST(UpdateCheckModel, TheDescriptorIsReadWithTheProfileRules)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/tmp_TN_setup.tnn";
    // Section and keys in any letter case, Windows-1250 text.
    WriteBytes(path, "[SETUP]\r\nVersion=3.03\r\nNAME=setup\r\ndate=" +
                         CodePage::EncodeWindows1250(QString::fromUtf8("1 września 2005")) +
                         "\r\nServer=www.example.com\r\nsignature=abc\r\n");
    const TUpdateDescriptor descriptor = ReadDescriptor(path);
    EXPECT_EQ(descriptor.Version, "3.03");
    EXPECT_EQ(descriptor.Name, "setup");
    EXPECT_EQ(descriptor.Date, QString::fromUtf8("1 września 2005"));
    EXPECT_EQ(descriptor.Server, "www.example.com");
    EXPECT_EQ(descriptor.Signature, "abc");

    // An error page stored as the descriptor has no section "setup".
    WriteBytes(path, "<html>Nie ma takiej strony</html>");
    EXPECT_EQ(ShownValue(ReadDescriptor(path).Version), "brak danych");
    EXPECT_EQ(ShownValue(ReadDescriptor(dir.path() + "/missing.tnn").Date), "brak danych");
}

TEST(UpdateCheckModel, AnyVersionTextOtherThanTheProgramsIsNew)
{
    // Versions are compared as text, not numbers: any shown value other than the program's counts
    // as new, even the older "3.01" and "3.020". The placeholder and empty text never do.
    const struct {
        const char *Shown;
        bool New;
    } cases[] = {
        {"3.03", true},  {"3.01", true},         {"3.1", true}, {"3.020", true},
        {"3.02", false}, {"brak danych", false}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNewVersion(QString::fromUtf8(c.Shown), "3.02"), c.New) << c.Shown;
}

TEST(UpdateCheckModel, TheInstallerAddressIsServerFolderNameAndVersion)
{
    TUpdateDescriptor descriptor;
    descriptor.Server = "www.example.com";
    descriptor.Name = "setup";
    descriptor.Version = "3.1";
    // The address is the server, "/download/tn/", then name_version.exe; no scheme is added.
    EXPECT_EQ(InstallerAddress(descriptor), "www.example.com/download/tn/setup_3.1.exe");
}

TEST(UpdateCheckModel, OnlyTheSignedFileOfTheSignedVersionAndNameIsAuthentic)
{
    const TKeyPair key;
    const TKeyPair otherKey;
    QTemporaryDir dir;
    // Over a page, and not a whole number of pages.
    const QByteArray installer = Installer(3 * 4096 + 123);
    QByteArray tampered = installer;
    tampered[2000] = char(tampered[2000] ^ 1);
    // One signature covers "3.03", "setup" and the bytes, so changing any of the three, or the
    // key, gives BadSignature. An empty, non-Base64 or truncated signature gives NoSignature.
    const QString good = key.Sign("3.03", "setup", installer);
    const struct {
        const char *What;
        QByteArray File;
        QString Version, Name, Signature;
        QByteArray PublicKey;
        TSignatureCheck Expected;
    } cases[] = {
        {"signed", installer, "3.03", "setup", good, key.Public, TSignatureCheck::Authentic},
        {"one byte changed", tampered, "3.03", "setup", good, key.Public, TSignatureCheck::BadSignature},
        {"cut short", installer.left(4000), "3.03", "setup", good, key.Public, TSignatureCheck::BadSignature},
        // An old release offered as a new one.
        {"other version", installer, "3.04", "setup", good, key.Public, TSignatureCheck::BadSignature},
        {"other name", installer, "3.03", "setup2", good, key.Public, TSignatureCheck::BadSignature},
        {"other key", installer, "3.03", "setup", good, otherKey.Public, TSignatureCheck::BadSignature},
        {"built-in key", installer, "3.03", "setup", good, BuiltInPublicKey(), TSignatureCheck::BadSignature},
        {"no signature", installer, "3.03", "setup", "", key.Public, TSignatureCheck::NoSignature},
        {"not Base64", installer, "3.03", "setup", "!!" + good.mid(2), key.Public, TSignatureCheck::NoSignature},
        {"too short", installer, "3.03", "setup", good.left(40), key.Public, TSignatureCheck::NoSignature},
    };
    for (const auto &c : cases) {
        TUpdateDescriptor descriptor;
        descriptor.Version = c.Version;
        descriptor.Name = c.Name;
        descriptor.Signature = c.Signature;
        EXPECT_EQ(VerifyInstaller(c.File, descriptor, c.PublicKey), c.Expected) << c.What;
        // The same answer from the file on disk, which is not read whole.
        WriteBytes(dir.path() + "/tmp_TN_setup.exe", c.File);
        EXPECT_EQ(VerifyInstallerFile(dir.path() + "/tmp_TN_setup.exe", descriptor, c.PublicKey), c.Expected) << c.What;
    }
    // The built-in key must have libsodium's public key length, crypto_sign_PUBLICKEYBYTES.
    EXPECT_EQ(BuiltInPublicKey().size(), crypto_sign_PUBLICKEYBYTES);
    // A missing or empty file is no installer.
    TUpdateDescriptor descriptor{"3.03", "setup", "", "", good};
    // With a valid signature in hand, a missing or empty file is BadSignature, not NoSignature.
    EXPECT_EQ(VerifyInstallerFile(dir.path() + "/missing.exe", descriptor, key.Public), TSignatureCheck::BadSignature);
    WriteBytes(dir.path() + "/empty.exe", "");
    EXPECT_EQ(VerifyInstallerFile(dir.path() + "/empty.exe", descriptor, key.Public), TSignatureCheck::BadSignature);
}

TEST(UpdateCheckModel, SizesAreMegabytesWithTwoDecimals)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // 1572864 bytes is 1.5 × 1048576, shown with two decimals and the locale's decimal separator;
    // the 1500 MB case shows that no group separator is added.
    EXPECT_EQ(MegabyteText(1572864, polish), "1,50 MB");
    EXPECT_EQ(MegabyteText(0, polish), "0,00 MB");
    EXPECT_EQ(MegabyteText(1500LL * 1048576, polish), "1500,00 MB");
    EXPECT_EQ(MegabyteText(1572864, QLocale::c()), "1.50 MB");
}
