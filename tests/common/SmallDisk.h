#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

// A small tmpfs of its own for one test, to see what writes do on a full
// disk. Mounting needs root (as the CI runs); elsewhere IsMounted() is false
// and WhyNot() says why, for the test's skip message.
class TSmallDisk {
public:
    explicit TSmallDisk(int kilobytes = 256)
    {
        if (!dir_.isValid()) {
            whyNot_ = QStringLiteral("no temporary folder for the mount point");
            return;
        }
        if (::geteuid() != 0) {
            whyNot_ = QStringLiteral("a full disk is a tmpfs mounted for the test, which needs root");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
        if (::mount("tonaris-test", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            whyNot_ = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~TSmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;

    bool IsMounted() const { return mounted_; }
    const QString &WhyNot() const { return whyNot_; }
    QString Path(const QString &name = {}) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }

    // Takes every free block with a filler file, then gives back `leave`
    // bytes; true when the disk was full.
    bool Fill(int leave = 0)
    {
        const int fd = ::open(QFile::encodeName(Path(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        bool full = false;
        for (;;) {
            const ssize_t done = ::write(fd, block.constData(), size_t(block.size()));
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
        // Single bytes too, until not even one fits.
        while (full && ::write(fd, "x", 1) == 1) {
        }
        struct stat st;
        if (full && leave > 0 && ::fstat(fd, &st) == 0)
            full = ::ftruncate(fd, st.st_size > leave ? st.st_size - leave : 0) == 0;
        ::close(fd);
        return full;
    }
    // Gives the space back.
    void Free() { QFile::remove(Path(QStringLiteral("filler"))); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString whyNot_;
};

} // namespace TestSupport
