#pragma once

#include <QString>
#include <QStringList>

// The audio files of an album folder: the files directly in the folder (no
// subfolders) whose names end in one of .mpc .mp+ .mpp .mp3 .wma .ape .ogg
// .wav .vqf .aac .ofr .flac, letter case ignored, hidden, system and
// read-only files included, in the order the file system lists the folder.
// A missing folder gives no files.

// True when the name matches one of the twelve album masks.
bool IsAlbumAudioFileName(const QString &fileName);

// File names (without folder) in file-system order.
QStringList FindAudioFiles(const QString &folder);

// The number of files FindAudioFiles would give.
int CountAudioFiles(const QString &folder);
