#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace TestSupport {

// Folder of the committed fixtures (tests/data) and of the shared real-world
// audio samples.
QString DataPath(const QString &relative = {});
QString SamplesPath(const QString &relative = {});

QByteArray ReadBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);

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
