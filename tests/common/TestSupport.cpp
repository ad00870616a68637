/*
 * Resolves fixture and sample paths against folders fixed at build time by TONARIS_TEST_DATA and
 * TONARIS_SHARED_SAMPLES, and reads or writes whole files for the tests. Readers give an empty
 * array when a file cannot be opened; writers throw std::runtime_error naming the path, so setup
 * fails loudly. The raw-path pair opens with POSIX open and hands the descriptor to QFile, so a
 * name never passes through QString.
 */
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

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

QByteArray ReadRawPath(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile file;
    // With AutoCloseHandle the QFile closes fd once it has opened it; when that open fails the
    // descriptor is still ours, hence the explicit close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return file.readAll();
}

void WriteRawPath(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) ||
        file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

} // namespace TestSupport
