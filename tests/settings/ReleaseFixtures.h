#pragma once

// A release-signing key pair made for the run and an installer's bytes, for
// the tests of the new-version check and its window.

#include "settings/UpdateCheck.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <sodium.h>

namespace ReleaseTest {

// A release-signing key pair made for the run.
struct TKeyPair {
    QByteArray Public = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray Secret = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    TKeyPair()
    {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(Public.data()),
                            reinterpret_cast<unsigned char *>(Secret.data()));
    }
    // The descriptor's "signature" for an installer of this version and name.
    QString Sign(const QString &version, const QString &name, const QByteArray &installer) const
    {
        const QByteArray message = UpdateCheck::SignedMessage(version, name, installer);
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(message.constData()), message.size(),
                             reinterpret_cast<const unsigned char *>(Secret.constData()));
        return QString::fromLatin1(signature.toBase64());
    }
};

// The bytes of an installer of the size.
inline QByteArray Installer(int size = 300 * 1024)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + i / 97);
    return bytes;
}

} // namespace ReleaseTest
