#pragma once

// Checks the audio binding tests share: the facts a case of a table expects
// of a file, read through the binding's own calls. A case is any struct with
// the fields these name.

#include "audio/AudioLibrary.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>

namespace AudioTestSupport {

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

} // namespace AudioTestSupport
