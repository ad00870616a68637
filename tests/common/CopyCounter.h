#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>

#include <sys/inotify.h>
#include <unistd.h>

namespace TestSupport {

// Counts the copies an atomic write makes in one folder (the temporary
// ".<name>.tmp…" files created there), through inotify.
class TCopyCounter {
public:
    explicit TCopyCounter(const QString &folder)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE);
    }
    ~TCopyCounter()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TCopyCounter(const TCopyCounter &) = delete;
    TCopyCounter &operator=(const TCopyCounter &) = delete;

    bool Works() const { return fd_ >= 0; }

    // The copies made since the last call, by the name of the file copied.
    std::map<QString, int> TakeByFile()
    {
        std::map<QString, int> copies;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                const QString name = QFile::decodeName(QByteArray(event->len ? event->name : ""));
                const qsizetype tmp = name.lastIndexOf(QStringLiteral(".tmp"));
                if ((event->mask & IN_CREATE) && name.startsWith(u'.') && tmp > 0)
                    ++copies[name.mid(1, tmp - 1)];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return copies;
    }

    // The copies made since the last call.
    int Take()
    {
        int total = 0;
        for (const auto &[file, copies] : TakeByFile())
            total += copies;
        return total;
    }

private:
    int fd_ = -1;
};

} // namespace TestSupport
