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
    const QString system = dir.filePath("system.reg");
    WriteBytes(system, "Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\quillforge\\Tonaris\\Internet]\n"
                       "\"HomePage\"=\"https://system.example/tn//\"\n"
                       "\"Mail\"=\"system@example.org\"\n\n");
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
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "[3.02] Tonaris");
}
