/*
 * Reads the update descriptor, derives what the update window shows from it, and checks the
 * installer's Ed25519 signature with libsodium. Both checks first take the Base64 signature from
 * the descriptor, then need a key of the right length and a started libsodium, then verify the
 * signature over SignedMessage of the descriptor's version and name and the installer's bytes.
 * VerifyInstaller works on bytes in memory, VerifyInstallerFile maps the file instead. A missing
 * or unreadable signature gives NoSignature, and any other failure gives BadSignature.
 */
#include "settings/UpdateCheck.h"

#include "platform/ProfileFile.h"

#include <QFile>

#include <sodium.h>

#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateCheck {
namespace {

// The publisher's release-signing key. Only the public half is here; the
// secret half never leaves the publisher's signing machine.
constexpr char PublicKeyBase64[] = "KtIQ2mphJmLMIKv9qsrQX2lJoLW8x4wm6CgqRzY6VME=";

bool SodiumReady()
{
    // Started once by the first caller (a function-local static); sodium_init returns 1 when
    // already started, so any result of 0 or more counts as ready.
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
    // The emptiness test covers a raw value that was never passed through ShownValue.
    return shownVersion != programVersion && shownVersion != NoData && !shownVersion.isEmpty();
}

QString InstallerAddress(const TUpdateDescriptor &descriptor)
{
    // The folder path starts and ends with '/', so for name "tn" and version "3.03" the address is
    // server + "/download/tn/tn_3.03.exe".
    return descriptor.Server + InstallerFolderPath + descriptor.Name + QLatin1Char('_') + descriptor.Version +
           QStringLiteral(".exe");
}

QByteArray SignedMessage(const QString &version, const QString &name, const QByteArray &installer)
{
    // The layout has to match the publisher's byte for byte: any change makes every published
    // signature fail.
    QByteArray message("Tonaris installer\n");
    message += version.toUtf8();
    message += '\n';
    message += name.toUtf8();
    message += '\n';
    message += installer;
    return message;
}

namespace {

// The signature of the descriptor, or nothing when it names none.
std::optional<QByteArray> SignatureOf(const TUpdateDescriptor &descriptor)
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        descriptor.Signature.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A decoded signature of any length other than crypto_sign_BYTES is treated as no signature.
    if (descriptor.Signature.trimmed().isEmpty() || !decoded || decoded.decoded.size() != crypto_sign_BYTES)
        return std::nullopt;
    return decoded.decoded;
}

bool Verifies(const QByteArray &signature, const unsigned char *message, size_t size, const QByteArray &publicKey)
{
    // crypto_sign_verify_detached returns 0 only for a signature that matches both the message and
    // the key.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()), message,
                                       static_cast<unsigned long long>(size),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

} // namespace

TSignatureCheck VerifyInstaller(const QByteArray &installer, const TUpdateDescriptor &descriptor,
                                const QByteArray &publicKey)
{
    const std::optional<QByteArray> signature = SignatureOf(descriptor);
    if (!signature)
        return TSignatureCheck::NoSignature;
    // A key of the wrong length or a failed libsodium start counts as a bad signature, not as a
    // missing one.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || !SodiumReady())
        return TSignatureCheck::BadSignature;
    const QByteArray message = SignedMessage(descriptor.Version, descriptor.Name, installer);
    return Verifies(*signature, reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
                    publicKey)
               ? TSignatureCheck::Authentic
               : TSignatureCheck::BadSignature;
}

TSignatureCheck VerifyInstallerFile(const QString &path, const TUpdateDescriptor &descriptor,
                                    const QByteArray &publicKey)
{
    const std::optional<QByteArray> signature = SignatureOf(descriptor);
    if (!signature)
        return TSignatureCheck::NoSignature;
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || !SodiumReady())
        return TSignatureCheck::BadSignature;
    // O_NONBLOCK keeps the open from hanging on a FIFO at path, which the S_ISREG test then
    // rejects; O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return TSignatureCheck::BadSignature;
    struct stat st;
    // Only a regular file of 1 byte up to MaxInstallerSize is mapped.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > MaxInstallerSize) {
        ::close(fd);
        return TSignatureCheck::BadSignature;
    }
    // The signed text is the prefix followed by the file. The file is
    // mapped right behind an anonymous page that ends with the prefix, so
    // the whole message lies in one piece of memory without a copy of the
    // file: its pages come from the page cache as the check reads them.
    const QByteArray prefix = SignedMessage(descriptor.Version, descriptor.Name, {});
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    // head is the prefix length rounded up to whole pages: a 30-byte prefix with 4096-byte pages
    // gives head 4096, and the prefix is copied to offsets 4066..4095 so that it ends where the
    // file begins.
    const size_t head = (size_t(prefix.size()) + page - 1) / page * page;
    const size_t size = size_t(st.st_size);
    TSignatureCheck result = TSignatureCheck::BadSignature;
    // The anonymous mapping reserves the whole range in one piece; the file mapping then replaces
    // its page-aligned tail with MAP_FIXED.
    void *area = ::mmap(nullptr, head + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area != MAP_FAILED) {
        auto *base = static_cast<unsigned char *>(area);
        std::memcpy(base + head - size_t(prefix.size()), prefix.constData(), size_t(prefix.size()));
        if (::mmap(base + head, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) != MAP_FAILED &&
            Verifies(*signature, base + head - size_t(prefix.size()), size_t(prefix.size()) + size, publicKey))
            result = TSignatureCheck::Authentic;
        ::munmap(area, head + size);
    }
    ::close(fd);
    return result;
}

QByteArray BuiltInPublicKey()
{
    // Decoded anew on each call; the length is checked where the key is used.
    return QByteArray::fromBase64(QByteArray(PublicKeyBase64));
}

QString MegabyteText(qint64 bytes, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // 1048576 is 2^20 bytes, so 5242880 bytes give "5.00 MB", or "5,00 MB" in a locale with a
    // decimal comma; the group separator is left out, so 1234.5 megabytes read "1234.50 MB".
    return plain.toString(static_cast<double>(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

} // namespace UpdateCheck
