#pragma once

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

namespace TestSupport {

// Folder of the committed fixtures (tests/data) and of the shared real-world
// audio samples.
QString DataPath(const QString &relative = {});
QString SamplesPath(const QString &relative = {});

// The shared samples lie beside the checkout, not in it: a clone without
// them skips what needs them. HaveSamples tells whether the folder is there,
// MissingSamples gives the reason such a skip names (with the folder).
bool HaveSamples();
std::string MissingSamples();

QByteArray ReadBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);

// The same for a path given as the file system's bytes, which need not be
// text: a name in another code page than the system's ("Caf\xE9.mp3" in
// ISO-8859-1 on a UTF-8 system). ReadRawPath gives nothing when the file
// cannot be read.
QByteArray ReadRawPath(const QByteArray &path);
void WriteRawPath(const QByteArray &path, const QByteArray &bytes);

// The message of the TError a call raises; empty when it raises none.
inline QString ErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TError &error) {
        return error.Message();
    }
    return {};
}

} // namespace TestSupport

// Ends the calling test as skipped when the shared samples are missing.
#define SKIP_WITHOUT_SAMPLES()                                                                                         \
    do {                                                                                                               \
        if (!TestSupport::HaveSamples())                                                                               \
            GTEST_SKIP() << TestSupport::MissingSamples();                                                             \
    } while (false)
