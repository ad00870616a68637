/*
 * Checks libbin.so's public face from outside. The first test reads its dynamic symbol table with
 * nm and requires exactly the twelve names as functions and nothing else defined. The second loads
 * the library with dlopen and looks up each name, then calls Time once.
 */
#include <QProcess>
#include <QSet>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// The twelve plain names both tests expect. The first test sorts a copy, so the order here does
// not matter.
const QStringList TwelveExports = {"gPlay",
                                   "gPause",
                                   "gStop",
                                   "gPrev",
                                   "gNext",
                                   "gConfig",
                                   "gPlaySong",
                                   "gAddSong",
                                   "Time",
                                   "ShowProperties",
                                   "AnimationCloseForm",
                                   "FolderCheck"};

} // namespace

// libbin.so offers the twelve functions under their plain (C) names and
// nothing else of its own: no C++ names, no helpers, no inline leftovers.
TEST(Exports, ExactlyTheTwelveFunctionsAreExported)
{
    QProcess nm;
    // TONARIS_BIN_LIBRARY is a path to the built library given at compile time. With -D nm reads
    // the dynamic table, and with --defined-only it drops symbols the library only imports.
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(TONARIS_BIN_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();

    // The linker's own markers of the data segments are not ours.
    const QSet<QString> linkerSymbols = {"_init", "_fini", "_edata", "_end", "__bss_start"};
    QStringList functions;
    QStringList others;
    // Each nm line is "address type name", so a defined symbol always has three fields. Type T
    // marks code in the text section. Any other type, such as data or a weak symbol, goes to
    // others and fails the test.
    for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        if (linkerSymbols.contains(fields[2]))
            continue;
        (fields[1] == "T" ? functions : others) << fields[2];
    }
    functions.sort();
    QStringList expected = TwelveExports;
    expected.sort();
    EXPECT_EQ(functions, expected);
    EXPECT_TRUE(others.isEmpty()) << others.join(' ').toStdString();
}

TEST(Exports, TheLibraryLoadsAndBindsEveryExport)
{
    // RTLD_NOW resolves every reference at load time, so an unresolved dependency fails here and
    // not at a later call.
    void *library = dlopen(TONARIS_BIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const QString &name : TwelveExports)
        EXPECT_NE(dlsym(library, name.toLatin1().constData()), nullptr) << name.toStdString();
    using TTime = const char *(*)(int32_t);
    const auto time = reinterpret_cast<TTime>(dlsym(library, "Time"));
    ASSERT_NE(time, nullptr);
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds. The pointer is read before dlclose, which
    // may unmap the library's memory.
    EXPECT_STREQ(time(3725), "1:02:05");
    dlclose(library);
}
