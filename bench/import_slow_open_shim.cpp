// A slow file system for the import benchmark, without FUSE: loaded with
// LD_PRELOAD, it makes every open of a path below TONARIS_SLOW_PREFIX (files
// and folders, for reading or writing) wait TONARIS_SLOW_OPEN_US
// microseconds (2000 by default) before it is done, as a network share or a
// slow disk makes each open wait. Everything else passes straight through.

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <time.h>

namespace {

const char *Prefix()
{
    static const char *prefix = std::getenv("TONARIS_SLOW_PREFIX");
    return prefix;
}

void WaitFor(const char *path)
{
    const char *prefix = Prefix();
    if (prefix == nullptr || path == nullptr || std::strncmp(path, prefix, std::strlen(prefix)) != 0)
        return;
    static const long micros = [] {
        const char *text = std::getenv("TONARIS_SLOW_OPEN_US");
        return text ? std::atol(text) : 2000L;
    }();
    timespec wait{micros / 1000000, (micros % 1000000) * 1000};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

template <typename T>
T Next(const char *name)
{
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    WaitFor(path);
    static auto real = Next<int (*)(const char *, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    WaitFor(path);
    static auto real = Next<int (*)(const char *, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    WaitFor(path);
    static auto real = Next<int (*)(int, const char *, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    WaitFor(path);
    static auto real = Next<int (*)(int, const char *, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

FILE *fopen(const char *path, const char *mode)
{
    WaitFor(path);
    static auto real = Next<FILE *(*)(const char *, const char *)>("fopen");
    return real(path, mode);
}

FILE *fopen64(const char *path, const char *mode)
{
    WaitFor(path);
    static auto real = Next<FILE *(*)(const char *, const char *)>("fopen64");
    return real(path, mode);
}

DIR *opendir(const char *path)
{
    WaitFor(path);
    static auto real = Next<DIR *(*)(const char *)>("opendir");
    return real(path);
}

} // extern "C"
