#pragma once

#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace CliTesting {

// What one run of the program gave.
struct TRun {
    int ExitCode = -1;
    bool Crashed = false;
    QString Out;
    QString Err;

    // Standard output as the one JSON document it must be.
    QJsonObject Json() const
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(Out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                         << Out.toStdString();
        EXPECT_TRUE(document.isObject());
        return document.object();
    }
    QStringList OutLines() const { return Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QStringList ErrLines() const { return Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

inline std::ostream &operator<<(std::ostream &stream, const TRun &run)
{
    return stream << "exit " << run.ExitCode << (run.Crashed ? " (crashed)" : "") << "\n--- stdout\n"
                  << run.Out.toStdString() << "--- stderr\n"
                  << run.Err.toStdString();
}

// Every key of a JSON value, at any depth.
inline void CollectKeys(const QJsonValue &value, QSet<QString> &keys)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            keys.insert(it.key());
            CollectKeys(it.value(), keys);
        }
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            CollectKeys(item, keys);
    }
}

// The built program, run as a user runs it: a copy in a folder of its own
// (a portable folder: its application folder is that folder, as the rule of
// platform/AppFolder.h says), a home, configuration and data folder of the
// test's own (the hive is ${XDG_CONFIG_HOME}/quillforge/Tonaris.reg), no
// display, standard input not a terminal. Every test starts with an empty
// application folder and hive, and a music folder of its own.
class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        programFolder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(programFolder_->isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TONARIS_CLI_PROGRAM), Program()))
            << "cannot copy " << TONARIS_CLI_PROGRAM;
        QFile::setPermissions(Program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static void TearDownTestSuite() { programFolder_.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        for (const char *folder : {"database", "download", "playlist"})
            QDir(AppFolder() + QLatin1String(folder)).removeRecursively();
        QDir().mkpath(Music());
    }

    static QString Program() { return programFolder_->filePath(QStringLiteral("tonaris-cli")); }
    static QString AppFolder() { return programFolder_->path() + QLatin1Char('/'); }
    QString HivePath() const { return home_.path() + QStringLiteral("/config/quillforge/Tonaris.reg"); }
    QString IndexPath() const { return AppFolder() + QStringLiteral("database/database.tdb"); }
    QString PlaylistFolder() const { return AppFolder() + QStringLiteral("playlist/"); }
    TLibraryIndex Index() const { return TLibraryIndex(IndexPath()); }
    // A folder below the test's music folder, ending in "/".
    QString Music(const QString &relative = {}) const
    {
        QString path = home_.path() + QStringLiteral("/Muzyka/") + relative;
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        return path;
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.path() + QStringLiteral("/data"));
        // A Polish user: the decimal comma in sizes.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return environment;
    }

    // Runs the program with the arguments to its end; input goes to its
    // standard input, which is then closed.
    TRun Run(const QStringList &arguments, const QByteArray &input = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.setWorkingDirectory(home_.path());
        process.start(Program(), arguments);
        EXPECT_TRUE(process.waitForStarted(30000));
        if (!input.isEmpty())
            process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(240000)) << arguments.join(' ').toStdString();
        TRun run;
        run.Crashed = process.exitStatus() == QProcess::CrashExit;
        run.ExitCode = process.exitCode();
        run.Out = QString::fromUtf8(process.readAllStandardOutput());
        run.Err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // An album folder below the music folder with copies of fixtures
    // (fixture file name in tests/data/audio, name in the album) and, when
    // setup names an artist, a description file with that setup. Returns the
    // folder, ending in "/".
    QString MakeAlbum(const QString &relative, const QList<std::pair<QString, QString>> &files,
                      const TAlbumSetup &setup = {}) const
    {
        const QString folder = Music(relative);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const auto &[fixture, name] : files) {
            EXPECT_TRUE(QFile::copy(TestSupport::DataPath(QStringLiteral("audio/") + fixture), folder + name))
                << fixture.toStdString();
            QFile::setPermissions(folder + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        if (!setup.Artist.isEmpty())
            TAlbumFile(folder).WriteSetup(setup);
        return folder;
    }

    // Every album of the index, as artist + "|" + year + "|" + album + "|" +
    // folder, in file order.
    QStringList IndexedAlbums() const
    {
        QStringList albums;
        const TLibraryIndex index = Index();
        for (const QString &artist : index.ListArtists())
            for (const TIndexEntry &entry : index.ListAlbums(artist))
                albums << artist + u'|' + entry.Year + u'|' + entry.Album + u'|' + entry.Folder;
        return albums;
    }

    static inline std::unique_ptr<QTemporaryDir> programFolder_;
    QTemporaryDir home_;
};

} // namespace CliTesting
