#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace TestSupport {

QString DataPath(const QString &relative)
{
    return QDir(QStringLiteral(TONARIS_TEST_DATA)).filePath(relative);
}

QString SamplesPath(const QString &relative)
{
    return QDir(QStringLiteral(TONARIS_SHARED_SAMPLES)).filePath(relative);
}

bool HaveSamples()
{
    return QFileInfo(SamplesPath()).isDir();
}

std::string MissingSamples()
{
    return "the shared audio samples are missing (no folder " + QDir::cleanPath(SamplesPath()).toStdString() + ")";
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

} // namespace TestSupport
