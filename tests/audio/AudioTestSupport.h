#pragma once

// Checks the audio binding tests share: the facts a case of a table expects
// of a file, read through the binding's own calls. A case is any struct with
// the fields these name.

#include "audio/AudioLibrary.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

namespace AudioTestSupport {

// The real-world samples live beside the project (../shared/samples); a
// clone without them runs every other case and skips these, saying so.
inline bool SamplesMissing()
{
    return !TestSupport::HaveSamples();
}

inline QString SamplesMissingMessage()
{
    return QString::fromStdString(TestSupport::MissingSamples());
}

// A path among the samples while they are missing.
inline bool IsMissingSample(const QString &path)
{
    return SamplesMissing() && path.startsWith(TestSupport::SamplesPath());
}

// Title, artist, album, year, genre and track as the case gives them.
template <class TCase>
void ExpectTagTexts(TAudioLibrary &audio, const QString &path, const QString &format, const TCase &c)
{
    EXPECT_EQ(audio.DllReadTitle(path, format), c.title);
    EXPECT_EQ(audio.DllReadArtist(path, format), c.artist);
    EXPECT_EQ(audio.DllReadAlbum(path, format), c.album);
    EXPECT_EQ(audio.DllReadYear(path, format), c.year);
    EXPECT_EQ(audio.DllReadGenre(path, format), c.genre);
    EXPECT_EQ(audio.DllReadTrack(path, format), c.track);
}

// The size in MB of the file on disk, and which tag blocks (ID3v1, ID3v2,
// APE) the case says it holds.
template <class TCase>
void ExpectSizeAndTagBlocks(TAudioLibrary &audio, const QString &path, const QString &format, const TCase &c)
{
    EXPECT_DOUBLE_EQ(audio.DllReadSize(path, format), QFileInfo(path).size() / 1048576.0);
    EXPECT_EQ(audio.DllExistsTag(0, path), c.id3v1);
    EXPECT_EQ(audio.DllExistsTag(1, path), c.id3v2);
    EXPECT_EQ(audio.DllExistsTag(2, path), c.ape);
}

// A TwinVQ file: "TWIN", the version, the header size (that of the chunks
// unless given), the chunks, the "DATA" mark and the audio.
inline QByteArray VqfChunk(const char *id, const QByteArray &body)
{
    QByteArray size(4, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), size.data());
    return QByteArray(id, 4) + size + body;
}

inline QByteArray VqfFile(const QByteArray &chunks, qint64 headerSize = -1,
                          const QByteArray &audio = QByteArray(2000, '\x55'))
{
    QByteArray size(4, '\0');
    qToBigEndian(static_cast<quint32>(headerSize < 0 ? chunks.size() : headerSize), size.data());
    return QByteArray("TWIN97012000") + size + chunks + "DATA" + audio;
}

// The COMM chunk of a stereo file of 48 kbit/s at 44.1 kHz.
inline QByteArray VqfComm()
{
    QByteArray body(16, '\0');
    qToBigEndian(quint32(1), body.data());
    qToBigEndian(quint32(48), body.data() + 4);
    qToBigEndian(quint32(44), body.data() + 8);
    return VqfChunk("COMM", body);
}

// One ADTS frame (no CRC) of the given length: AAC-LC (or the profile
// given), 44.1 kHz (or the rate index given), stereo, one raw data block. A
// length below the 7 bytes of the header gives the header alone, which
// claims that length.
inline QByteArray AdtsFrame(int length, int rateIndex = 4, int profile = 1)
{
    QByteArray frame(length < 7 ? 7 : length, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xF1';
    frame[2] = static_cast<char>((profile << 6) | (rateIndex << 2));
    frame[3] = static_cast<char>((2 << 6) | ((length >> 11) & 0x03));
    frame[4] = static_cast<char>((length >> 3) & 0xFF);
    frame[5] = static_cast<char>(((length & 0x07) << 5) | 0x1F);
    frame[6] = '\xFC';
    return frame;
}

} // namespace AudioTestSupport
