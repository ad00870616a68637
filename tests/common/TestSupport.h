#pragma once

#include <QByteArray>
#include <QString>

namespace TestSupport {

// Folder of the committed fixtures (tests/data) and of the shared real-world
// audio samples.
QString DataPath(const QString &relative = {});
QString SamplesPath(const QString &relative = {});

QByteArray ReadBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);

} // namespace TestSupport
