#pragma once

// Where the program keeps its working files (database, playlist, download)
// and where it finds its read-only resources (help, themes).
//
// The application folder is the folder of the program file when that folder
// is writable: a portable folder, or the build tree. Otherwise (an installed
// program in a system folder) it is the per-user data folder
// ${XDG_DATA_HOME:-~/.local/share}/Tonaris/, created when needed, and the
// read-only resources come from the installed share folder beside the program,
// <prefix>/share/tonaris/ for a program in <prefix>/bin/.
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
// xdgDataHome is the value of XDG_DATA_HOME (empty or relative means unset,
// as the XDG base directory rules say); home is the user's home folder.
inline QString ChooseApplicationFolder(const QString &programDir, bool programDirWritable,
                                       const QString &xdgDataHome, const QString &home)
{
    if (programDirWritable)
        return WithTrailingSlash(programDir);
    const QString dataHome = !xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome)
                                 ? xdgDataHome
                                 : home + QStringLiteral("/.local/share");
    return WithTrailingSlash(dataHome + QStringLiteral("/Tonaris"));
}

inline QString ChooseResourceFolder(const QString &programDir, bool programDirWritable)
{
    if (programDirWritable)
        return WithTrailingSlash(programDir);
    return WithTrailingSlash(programDir + QStringLiteral("/../share/tonaris"));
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

// The application folder for a program living in programDir; creates the
// per-user data folder when that is the one chosen.
inline QString ApplicationFolderFor(const QString &programDir)
{
    const bool writable = IsWritableFolder(programDir);
    const QString folder = ChooseApplicationFolder(
        programDir, writable, qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    if (!writable)
        QDir().mkpath(folder);
    return folder;
}

inline QString ResourceFolderFor(const QString &programDir)
{
    return ChooseResourceFolder(programDir, IsWritableFolder(programDir));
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
