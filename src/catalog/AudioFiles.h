#pragma once

#include <QString>
#include <QStringList>

// The audio files of an album folder: the files directly in the folder (no
// subfolders) whose names end in one of the twelve .mpc .mp+ .mpp .mp3 .wma
// .ape .ogg .wav .vqf .aac .ofr .flac or in one of today's .m4a .opus .wv
// .aif .aiff, letter case ignored, hidden, system and read-only files
// included, in name order (FileNameLess: the order in which the import finds
// an album's first file). A missing folder gives no files.

// True when the name matches one of the album masks.
bool IsAlbumAudioFileName(const QString &fileName);

// File names (without folder) in name order.
QStringList FindAudioFiles(const QString &folder);

// Name order of an album's files: without regard to letter case, names
// equal but for letter case in a fixed order.
bool FileNameLess(const QString &a, const QString &b);

// The number of files FindAudioFiles would give.
int CountAudioFiles(const QString &folder);
