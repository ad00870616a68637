#pragma once

#include <QString>
#include <QStringList>

// The audio files of an album folder: the files directly in the folder (no
// subfolders) whose names end in one of the twelve .mpc .mp+ .mpp .mp3 .wma
// .ape .ogg .wav .vqf .aac .ofr .flac or in one of today's .m4a .opus .wv
// .aif .aiff, letter case ignored, hidden, system and read-only files
// included, in name order (FileNameLess: the order in which the import finds
// an album's first file). A missing folder gives no files.
//
// A file whose name is not text the program can reach it by
// (FileName::IsAddressable: bytes in another encoding than the system's) is
// never a track: a path built from its text would name no file, so its tags
// would read empty and a player would be handed a name that is not there.
// Such files are counted apart (TAudioFolder::Unlisted), so that the user
// is told of them, and left alone.

// True when the name matches one of the album masks.
bool IsAlbumAudioFileName(const QString &fileName);

// File names (without folder) in name order.
QStringList FindAudioFiles(const QString &folder);

// One listing of an album folder: its tracks (FindAudioFiles) and the audio
// files that are not tracks because of their names, each as FileName::Shown
// writes it, in name order.
struct TAudioFolder {
    QStringList Files;
    QStringList Unlisted;
};
TAudioFolder ListAudioFolder(const QString &folder);

// The message about an album folder's unlisted files: a heading naming the
// folder, then the names (FileName::ListText). Empty when there are none.
QString UnlistedFilesText(const QString &folder, const QStringList &unlisted);

// Name order of an album's files: without regard to letter case, names
// equal but for letter case in a fixed order.
bool FileNameLess(const QString &a, const QString &b);

// The number of files FindAudioFiles would give.
int CountAudioFiles(const QString &folder);
