#include "settings/WebAddresses.h"

#include "platform/Registry.h"

#include <QUrl>

namespace {

QString WithoutTrailingSlash(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

} // namespace

TWebAddresses TWebAddresses::Defaults()
{
    // One table for the program, its AppStream file and its package: the
    // build's project addresses (CMakeLists.txt).
    return {QStringLiteral(TONARIS_UPDATE_SERVER), QStringLiteral(TONARIS_HOMEPAGE_URL), QStringLiteral(TONARIS_MAIL)};
}

TWebAddresses TWebAddresses::Load(const TRegistry &registry)
{
    TWebAddresses addresses = Defaults();
    const QString key = QString::fromLatin1(WebAddressesKey);
    auto read = [&](const char *name, QString &field) {
        for (TRegistryRoot root : {TRegistryRoot::CurrentUser, TRegistryRoot::LocalMachine}) {
            const QString value = registry.ReadString(root, key, QString::fromLatin1(name)).trimmed();
            if (!value.isEmpty()) {
                field = value;
                return;
            }
        }
    };
    read("UpdateServer", addresses.UpdateServer);
    read("HomePage", addresses.HomePage);
    read("Mail", addresses.Mail);
    addresses.UpdateServer = WithoutTrailingSlash(addresses.UpdateServer);
    addresses.HomePage = WithoutTrailingSlash(addresses.HomePage);
    return addresses;
}

QString TWebAddresses::MailUrl(const QString &version) const
{
    // The address and subject are put together as text; the subject's
    // brackets and blank are escaped so that the mail program sees them.
    const QString subject = QStringLiteral("[") + version + QStringLiteral("] Tonaris");
    return QStringLiteral("mailto:") + Mail + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(subject));
}

QString TWebAddresses::ForumUrl() const
{
    return HomePage + QStringLiteral("/forum/");
}
