#include "settings/WebAddresses.h"
#include "common/TestSupport.h"
#include "platform/HiveRegistry.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using TestSupport::WriteBytes;

TEST(WebAddresses, TheUserHiveComesFirstThenTheSystemHiveThenTheBuiltInAddress)
{
    QTemporaryDir dir;
    // The system hive is a text export in the registry editor's format; its machine key path is
    // where Load looks, since the home page and mail below come from it.
    const QString system = dir.filePath("system.reg");
    WriteBytes(system, "Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\quillforge\\Tonaris\\Internet]\n"
                       "\"HomePage\"=\"https://system.example/tn//\"\n"
                       "\"Mail\"=\"system@example.org\"\n\n");
    // The first path is the user hive, never written before the values below; the second is the
    // system hive, consulted for values the user hive lacks.
    THiveRegistry registry(dir.filePath("Tonaris.reg"), system);
    const QString key = QString::fromLatin1(WebAddressesKey);
    // Blanks only count as no value; the user's mail address wins, trimmed.
    registry.WriteString(TRegistryRoot::CurrentUser, key, "HomePage", "   ");
    registry.WriteString(TRegistryRoot::CurrentUser, key, "Mail", " autor@example.org ");
    registry.WriteString(TRegistryRoot::CurrentUser, key, "UpdateServer", "");

    const TWebAddresses addresses = TWebAddresses::Load(registry);
    EXPECT_EQ(addresses.HomePage, "https://system.example/tn");
    EXPECT_EQ(addresses.Mail, "autor@example.org");
    EXPECT_EQ(addresses.UpdateServer, TWebAddresses::Defaults().UpdateServer);
    EXPECT_EQ(addresses.ForumUrl(), "https://system.example/tn/forum/");

    // The subject survives the mail program's reading of the address.
    const QUrl mail(addresses.MailUrl("3.02"));
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "autor@example.org");
    // FullyDecoded gives back the brackets and the blank as written, whatever percent-encoding
    // MailUrl put into the query.
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "[3.02] Tonaris");
}

// The program's built-in addresses are the ones its package and AppStream
// file name, and all of them go by https.
TEST(WebAddresses, TheBuiltInAddressesAgreeWithThePackageAndTheAppStreamFile)
{
    const TWebAddresses addresses = TWebAddresses::Defaults();
    // ForumUrl is built from HomePage, so it is https whenever the home page is; the stream
    // message names the failing address.
    for (const QString &address : {addresses.HomePage, addresses.UpdateServer, addresses.ForumUrl()})
        EXPECT_EQ(QUrl(address).scheme(), "https") << address.toStdString();
    EXPECT_FALSE(addresses.Mail.isEmpty());

    // TONARIS_SOURCE_DIR and TONARIS_BINARY_DIR are string literals joined to the path by the
    // preprocessor; the metainfo is read from the build directory, not the sources.
    const QString control = QString::fromUtf8(TestSupport::ReadBytes(TONARIS_SOURCE_DIR "/debian/control"));
    // The newlines on both sides make the match a whole line, so a home page that is only a prefix
    // of the packaged one does not pass.
    EXPECT_TRUE(control.contains("\nHomepage: " + addresses.HomePage + "\n")) << control.toStdString();
    EXPECT_TRUE(control.contains("\nMaintainer: Tonaris <" + addresses.Mail + ">\n")) << control.toStdString();

    const QString metainfo =
        QString::fromUtf8(TestSupport::ReadBytes(TONARIS_BINARY_DIR "/packaging/com.quillforge.Tonaris.metainfo.xml"));
    EXPECT_TRUE(metainfo.contains("<url type=\"homepage\">" + addresses.HomePage + "</url>")) << metainfo.toStdString();
    // The screenshot's source URL must lie under the home page, followed by a slash.
    EXPECT_TRUE(metainfo.contains("<image type=\"source\">" + addresses.HomePage + "/")) << metainfo.toStdString();

    const QString copyright = QString::fromUtf8(TestSupport::ReadBytes(TONARIS_SOURCE_DIR "/packaging/copyright"));
    EXPECT_TRUE(copyright.contains("\nSource: " + addresses.HomePage + "\n")) << copyright.toStdString();
}
