#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

// What the new-version check decides: the update descriptor, whether it
// announces a new version, the installer's address, the installer's
// signature and the size texts of the download.
//
// The update descriptor is an INI file (read with the private-profile rules)
// with the section "setup" and the keys "version", "name", "date", "server"
// and "signature".
//
// The signature is a detached Ed25519 signature, Base64 in "signature", made
// with the publisher's secret key over SignedMessage(version, name, the
// installer's bytes): the version and name are signed with the file, so a
// genuine installer cannot be offered under another release's version.
namespace UpdateCheck {

// The placeholder of every value the window has not got.
inline const QString NoData = QStringLiteral("brak danych");

// On the update server.
inline const QString DescriptorPath = QStringLiteral("/download/tn/setup.tnn");
inline const QString InstallerFolderPath = QStringLiteral("/download/tn/");
// On the home page site: asked once per installer download.
inline const QString DownloadPagePath = QStringLiteral("/scripts/download.php");
// In the download folder of the application folder.
inline const QString DownloadFolderName = QStringLiteral("download");
inline const QString DescriptorFileName = QStringLiteral("tmp_TN_setup.tnn");
inline const QString InstallerFileName = QStringLiteral("tmp_TN_setup.exe");

// Upper bounds of what is accepted from the server (the installer's stays
// within the progress bar's int range).
inline constexpr qint64 MaxDescriptorSize = 64 * 1024;
inline constexpr qint64 MaxInstallerSize = 1024LL * 1024 * 1024;
// The home page's answer to the visit is not read: what comes is dropped,
// and the visit ends after this much.
inline constexpr qint64 MaxPageVisitSize = 64 * 1024;
// Each request is over by its deadline, however slowly the answer trickles
// in (each also ends after 30 s without any data).
inline constexpr int DescriptorDeadlineMs = 60 * 1000;
inline constexpr int PageVisitDeadlineMs = 60 * 1000;
inline constexpr int InstallerDeadlineMs = 60 * 60 * 1000;

struct TUpdateDescriptor {
    QString Version;
    QString Name;
    QString Date;
    QString Server;
    QString Signature;
};

// Section "setup" of the descriptor file; a missing file, section or key
// reads as empty.
TUpdateDescriptor ReadDescriptor(const QString &path);

// A value as the window shows it: the value, or NoData when empty.
QString ShownValue(const QString &value);

// A new version exists when the shown version differs from the program's
// version text and is not NoData: exact inequality of the texts, not an
// ordering, so "3.01" is as new as "3.03" to a program of "3.02".
bool IsNewVersion(const QString &shownVersion, const QString &programVersion);

// server + "/download/tn/" + name + "_" + version + ".exe"
QString InstallerAddress(const TUpdateDescriptor &descriptor);

// What the publisher signs for one installer.
QByteArray SignedMessage(const QString &version, const QString &name, const QByteArray &installer);

enum class TSignatureCheck {
    Authentic,    // the signature verifies against the public key
    NoSignature,  // the descriptor names none, or not a readable one
    BadSignature, // the signature does not fit the file, its version and name, or the key
};
TSignatureCheck VerifyInstaller(const QByteArray &installer, const TUpdateDescriptor &descriptor,
                                const QByteArray &publicKey);
// The same check of the installer file at path, without reading it into
// memory (it is mapped behind the signed text); safe to run on a worker
// thread. A missing, empty or unreadable file is BadSignature.
TSignatureCheck VerifyInstallerFile(const QString &path, const TUpdateDescriptor &descriptor,
                                    const QByteArray &publicKey);

// The publisher's Ed25519 public key (32 bytes) the program carries.
QByteArray BuiltInPublicKey();

// Bytes as megabytes (bytes / 1048576) with two decimals and the locale's
// decimal separator, then " MB".
QString MegabyteText(qint64 bytes, const QLocale &locale = QLocale());

} // namespace UpdateCheck
