#include "settings/UpdateCheck.h"

#include "platform/ProfileFile.h"

#include <sodium.h>

namespace UpdateCheck {
namespace {

// The publisher's release-signing key. Only the public half is here; the
// secret half never leaves the publisher's signing machine.
constexpr char PublicKeyBase64[] = "KtIQ2mphJmLMIKv9qsrQX2lJoLW8x4wm6CgqRzY6VME=";

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

TUpdateDescriptor ReadDescriptor(const QString &path)
{
    const TProfileFile file(path);
    const QString section = QStringLiteral("setup");
    TUpdateDescriptor descriptor;
    descriptor.Version = file.ReadString(section, QStringLiteral("version"));
    descriptor.Name = file.ReadString(section, QStringLiteral("name"));
    descriptor.Date = file.ReadString(section, QStringLiteral("date"));
    descriptor.Server = file.ReadString(section, QStringLiteral("server"));
    descriptor.Signature = file.ReadString(section, QStringLiteral("signature"));
    return descriptor;
}

QString ShownValue(const QString &value)
{
    return value.isEmpty() ? NoData : value;
}

bool IsNewVersion(const QString &shownVersion, const QString &programVersion)
{
    return shownVersion != programVersion && shownVersion != NoData && !shownVersion.isEmpty();
}

QString InstallerAddress(const TUpdateDescriptor &descriptor)
{
    return descriptor.Server + InstallerFolderPath + descriptor.Name + QLatin1Char('_') + descriptor.Version +
           QStringLiteral(".exe");
}

QByteArray SignedMessage(const QString &version, const QString &name, const QByteArray &installer)
{
    QByteArray message("Tonaris installer\n");
    message += version.toUtf8();
    message += '\n';
    message += name.toUtf8();
    message += '\n';
    message += installer;
    return message;
}

TSignatureCheck VerifyInstaller(const QByteArray &installer, const TUpdateDescriptor &descriptor,
                                const QByteArray &publicKey)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(descriptor.Signature.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (descriptor.Signature.trimmed().isEmpty() || !decoded || decoded.decoded.size() != crypto_sign_BYTES)
        return TSignatureCheck::NoSignature;
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || !SodiumReady())
        return TSignatureCheck::BadSignature;
    const QByteArray message = SignedMessage(descriptor.Version, descriptor.Name, installer);
    const int result = crypto_sign_verify_detached(
        reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
        reinterpret_cast<const unsigned char *>(message.constData()), static_cast<unsigned long long>(message.size()),
        reinterpret_cast<const unsigned char *>(publicKey.constData()));
    return result == 0 ? TSignatureCheck::Authentic : TSignatureCheck::BadSignature;
}

QByteArray BuiltInPublicKey()
{
    return QByteArray::fromBase64(QByteArray(PublicKeyBase64));
}

QString MegabyteText(qint64 bytes, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<double>(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

} // namespace UpdateCheck
