#pragma once

// A small library made in a temporary folder from the committed audio
// fixtures, and the figures of its files read independently of the program
// (TagLib directly, the file size from the file system).

#include "common/TestSupport.h"
#include "platform/CodePage.h"
#include "summaries/LibrarySummary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <stdexcept>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

#include <gtest/gtest.h>

static inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace SummaryTest {

// The facts of one file as the test expects the summary to count them.
struct TFileFacts {
    int Seconds = 0;
    int Bitrate = 0;
    double Size = 0.0;
};

inline TFileFacts ReadFacts(const QString &path)
{
    TFileFacts facts;
    facts.Size = static_cast<double>(QFileInfo(path).size()) / 1048576.0;
    TagLib::FileRef file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Accurate);
    if (!file.isNull() && file.audioProperties()) {
        facts.Seconds = file.audioProperties()->lengthInMilliseconds() / 1000;
        facts.Bitrate = file.audioProperties()->bitrate();
    }
    return facts;
}

// "m:ss", or "h:mm:ss" from one hour on.
inline QString TestTime(int32_t seconds)
{
    const int h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

// The bytes of an INI file in Windows-1250 with CR LF.
inline QByteArray IniBytes(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return CodePage::EncodeWindows1250(text);
}

// An 8-bit mono PCM WAV of exactly the given length at 100 samples per
// second, so that long tracks stay small.
inline QByteArray WavOfSeconds(int seconds)
{
    const quint32 rate = 100;
    const quint32 dataSize = rate * static_cast<quint32>(seconds);
    QByteArray bytes;
    auto u32 = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&bytes](quint16 v) {
        bytes.append(static_cast<char>(v & 0xff));
        bytes.append(static_cast<char>(v >> 8));
    };
    bytes.append("RIFF");
    u32(36 + dataSize);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate); // bytes per second
    u16(1);    // block align
    u16(8);    // bits per sample
    bytes.append("data");
    u32(dataSize);
    bytes.append(QByteArray(static_cast<int>(dataSize), char(0x80)));
    return bytes;
}

// A temporary application folder with the library index and a hive.
class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        base = temp.path() + QLatin1Char('/');
        QDir().mkpath(base + QStringLiteral("app/database"));
        indexPath = base + QStringLiteral("app/database/database.tdb");
    }

    // An album folder (ending in the separator) below the temporary folder.
    QString Folder(const QString &name) const
    {
        const QString folder = base + name + QLatin1Char('/');
        QDir().mkpath(folder);
        return folder;
    }
    // Copies a committed fixture into the folder under the given name.
    static QString Copy(const QString &fixture, const QString &folder, const QString &name)
    {
        const QString path = folder + name;
        if (!QFile::copy(TestSupport::DataPath(QStringLiteral("audio/") + fixture), path))
            throw std::runtime_error("cannot copy " + fixture.toStdString());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return path;
    }
    // The album's description file with its play count and rankings.
    static void Describe(const QString &folder, int plays, const QStringList &rankings = {})
    {
        QStringList lines{"[setup]", "Album=x", "Artist=y", QStringLiteral("recreate=%1").arg(plays)};
        if (!rankings.isEmpty())
            lines << "[ranting]" << rankings;
        TestSupport::WriteBytes(folder + QStringLiteral("tonaris.tnv"), IniBytes(lines));
    }
    static QString Key(const QString &year, const QString &album, const QString &folder)
    {
        return year + '*' + album + '*' + folder + "*=";
    }
    void WriteIndex(const QStringList &lines) const { TestSupport::WriteBytes(indexPath, IniBytes(lines)); }

    QTemporaryDir temp;
    QString base;
    QString indexPath;
};

// Every call of a summary run as one line.
class TRecordingProgress : public TSummaryProgress {
public:
    QStringList Log;
    bool Busy = false;
    void SetStatusText(const QString &text) override { Log << QStringLiteral("status ") + text; }
    void ShowProgress(bool visible) override { Log << QStringLiteral("progress shown %1").arg(visible); }
    void SetProgress(int percent) override { Log << QStringLiteral("progress %1").arg(percent); }
    void SetBusy(bool busy) override
    {
        Busy = busy;
        Log << QStringLiteral("busy %1").arg(busy);
    }
    void ProcessEvents() override { Log << QStringLiteral("events"); }
};

} // namespace SummaryTest
