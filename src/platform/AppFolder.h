#pragma once

// Where the program keeps its working files (database, playlist, download)
// and where it finds its read-only resources (help, themes).
//
// The application folder is the folder of the program file when that folder
// is writable: a portable folder, or the build tree. Otherwise it is the
// per-user data folder ${XDG_DATA_HOME:-~/.local/share}/Tonaris/, created
// when needed, and the read-only resources come from the installed share
// folder beside the program, <prefix>/share/tonaris/ for a program in
// <prefix>/bin/. An installed program (one whose private libraries are in
// <prefix>/lib/tonaris/) always takes the per-user data folder, also where
// it could write to its own folder (run by root, or installed in the user's
// ~/.local), so its working files never land in a bin folder.
//
// Both the program and the companion library use this header, so the rule
// lives here only. Header-only, QtCore only. Every folder returned ends in "/".

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace AppFolder {

inline QString WithTrailingSlash(const QString &folder)
{
    QString cleaned = QDir::cleanPath(folder);
    if (!cleaned.endsWith(QLatin1Char('/')))
        cleaned += QLatin1Char('/');
    return cleaned;
}

// The rule itself, free of the file system and the environment.
// besideProgram: the working files live in the program's folder (it is
// writable and not an installed program's). xdgDataHome is the value of
// XDG_DATA_HOME (empty or relative means unset, as the XDG base directory
// rules say); home is the user's home folder.
inline QString ChooseApplicationFolder(const QString &programDir, bool besideProgram, const QString &xdgDataHome,
                                       const QString &home)
{
    if (besideProgram)
        return WithTrailingSlash(programDir);
    const QString dataHome = !xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome)
                                 ? xdgDataHome
                                 : home + QStringLiteral("/.local/share");
    return WithTrailingSlash(dataHome + QStringLiteral("/Tonaris"));
}

inline QString ChooseResourceFolder(const QString &programDir, bool besideProgram)
{
    if (besideProgram)
        return WithTrailingSlash(programDir);
    return WithTrailingSlash(programDir + QStringLiteral("/../share/tonaris"));
}

// Where an installed program's private libraries (libbin.so, libgraphics.so)
// are: <prefix>/lib/tonaris/ for a program in <prefix>/bin/.
inline QString InstalledLibraryFolder(const QString &programDir)
{
    return WithTrailingSlash(programDir + QStringLiteral("/../lib/tonaris"));
}

// The folder of the running program's executable (not of a library it
// loaded). Works before a QCoreApplication exists.
inline QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

inline bool IsWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

inline bool IsInstalledProgramFolder(const QString &programDir)
{
    return QFileInfo(InstalledLibraryFolder(programDir)).isDir();
}

// True when the working files and resources live in programDir itself.
inline bool IsBesideProgram(const QString &programDir)
{
    return IsWritableFolder(programDir) && !IsInstalledProgramFolder(programDir);
}

// The application folder for a program living in programDir; creates the
// per-user data folder when that is the one chosen.
inline QString ApplicationFolderFor(const QString &programDir)
{
    const bool besideProgram = IsBesideProgram(programDir);
    const QString folder =
        ChooseApplicationFolder(programDir, besideProgram, qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    if (!besideProgram)
        QDir().mkpath(folder);
    return folder;
}

inline QString ResourceFolderFor(const QString &programDir)
{
    return ChooseResourceFolder(programDir, IsBesideProgram(programDir));
}

// A private library of the program, by file name: the one beside the
// program (a build tree, a portable folder) when it is there, else the one
// in the installed library folder; the path beside the program when neither
// exists.
inline QString PrivateLibraryFor(const QString &programDir, const QString &fileName)
{
    const QString beside = WithTrailingSlash(programDir) + fileName;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = InstalledLibraryFolder(programDir) + fileName;
    return QFileInfo::exists(installed) ? installed : beside;
}

inline QString ApplicationFolder()
{
    return ApplicationFolderFor(ProgramFolder());
}

inline QString ResourceFolder()
{
    return ResourceFolderFor(ProgramFolder());
}

} // namespace AppFolder
