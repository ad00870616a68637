#pragma once

// What the fuzz targets share: an input read as a series of choices, numbers
// and texts; a scratch folder; and the check that ends the run with a
// message when a property does not hold.
//
// Every target defines LLVMFuzzerTestOneInput. libFuzzer calls it with the
// inputs it makes (scripts/fuzz); ReplayMain.cpp calls it with the kept
// inputs of fuzz/corpus/<target>/ as an ordinary test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Fuzz {

[[noreturn]] inline void Fail(const char *condition, const char *file, int line, const QString &detail)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n  %s\n", file, line, condition,
                 detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

// A text shown in a failure message with its control characters escaped.
inline QString Shown(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c == u'\\' || c == u'"' || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// The input as a series of values. Reading past the end gives zeros and
// empty texts, so every input is a valid one.
class TInput {
public:
    TInput(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return at_ >= size_; }

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    uint32_t Number()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return value;
    }

    // One length byte, then that many bytes.
    QByteArray Bytes()
    {
        // The length byte is read first: the bytes left are counted after it.
        const size_t wanted = Byte();
        const size_t length = std::min<size_t>(wanted, size_ - at_);
        const QByteArray bytes(reinterpret_cast<const char *>(data_ + at_), qsizetype(length));
        at_ += length;
        return bytes;
    }

    // Bytes() read as UTF-8 (control characters, NUL and Polish letters
    // included; a broken sequence becomes U+FFFD).
    QString Text() { return QString::fromUtf8(Bytes()); }

    // Everything not read yet.
    QByteArray Rest()
    {
        const QByteArray bytes(reinterpret_cast<const char *>(data_ + at_), qsizetype(size_ - at_));
        at_ = size_;
        return bytes;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// An empty folder for this input's files (ending in "/"): one folder per
// process, emptied on every call. In memory (/dev/shm) where there is one:
// a rename or a flush on the disk costs more than a whole run of a target.
inline QString ScratchFolder()
{
    static QTemporaryDir dir(
        (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/tonaris-fuzz-XXXXXX"));
    const QString path = dir.path() + QStringLiteral("/input/");
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("the scratch file can be written", __FILE__, __LINE__, path);
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Fuzz

// Ends the run (a finding) when the condition is false.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::Fuzz::Fail(#condition, __FILE__, __LINE__, (detail));                                                    \
    } while (false)
