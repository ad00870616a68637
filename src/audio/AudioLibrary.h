#pragma once

#include "audio/TrackInfo.h"
#include "platform/FileStamp.h"

#include <QHash>
#include <QList>
#include <QString>

#include <list>
#include <memory>
#include <vector>

namespace AtomicWrite {
class TFileCopy;
}

// The format key of an audio file: the last three characters of its name in
// lower case, "lac" read as "flac" (so "mp3", "mp+", "flac", and "m4a" and
// "aif" for the MP4 and AIFF-C files of today's collections). Three
// extensions of today are keyed by the whole extension in lower case:
// ".opus" (three characters would give "pus"), ".aiff" ("iff") and ".wv"
// (".wv"). Each key is the file's extension, none is one of another format,
// and a file renamed by its key keeps its extension. Every caller that
// passes a format to TAudioLibrary takes it from here.
QString FormatKey(const QString &fileName);

// The binding to the tag library: every fact of a file by its own call, as
// the track list, the import, the tag editor and the summaries ask for them.
//
// A file is parsed once: the first call for a path reads all its facts, the
// calls after it answer from that parse as long as the file keeps its stamp
// (size, modification and change times, inode, device: TFileStamp, checked
// on every call), and a write through
// this object forgets the parse. The parses are kept for the most recently
// used files, up to the capacity.
//
// A missing, unreadable, truncated or corrupt file gives empty texts and
// zeros. The binding runs on the user-interface thread only.
class TAudioLibrary {
public:
    static constexpr int DefaultCapacity = 4096;

    enum class TField { Title, Artist, Album, Year, Genre, Track, Comment };
    // One field of a write of several, and the value it is to hold.
    struct TFieldWrite {
        TField Field;
        QString Value;
    };
    using TFieldWrites = QList<TFieldWrite>;

    explicit TAudioLibrary(int capacity = DefaultCapacity);
    ~TAudioLibrary();
    TAudioLibrary(const TAudioLibrary &) = delete;
    TAudioLibrary &operator=(const TAudioLibrary &) = delete;

    // All facts of the file. The reference stays valid until the next call
    // on this object.
    const TTrackInfo &Read(const QString &path, const QString &format);

    // The texts of the tags, trimmed; of several tags in a file the first
    // that has the field gives it (ID3v2, APE, ID3v1; Vorbis comment, ID3v2,
    // ID3v1 in FLAC; ID3v2, RIFF INFO in WAV; APE, ID3v1 in WavPack; the
    // iTunes items of MP4, Vorbis comments of Opus, ID3v2 of AIFF). Several values of one field
    // are joined with " / ". The genre is a name (a numeric ID3v1 reference
    // is looked up in GenreNames()), the year the number the date starts
    // with, the track the number part as stored ("05" stays "05", "3/12"
    // gives "3"; an MP4 file keeps a number, so "05" reads "5") and empty
    // when the file has none. The time is cut to whole
    // seconds, the bitrate the stream's average in whole kbit/s, the size the
    // file's bytes / 1048576.
    QString DllReadTitle(const QString &path, const QString &format);
    QString DllReadArtist(const QString &path, const QString &format);
    QString DllReadAlbum(const QString &path, const QString &format);
    QString DllReadYear(const QString &path, const QString &format);
    QString DllReadGenre(const QString &path, const QString &format);
    QString DllReadComment(const QString &path, const QString &format);
    QString DllReadTrack(const QString &path, const QString &format);
    QString DllReadProfil(const QString &path, const QString &format);
    int DllReadTime(const QString &path, const QString &format);
    int DllReadBitrate(const QString &path, const QString &format);
    double DllReadSize(const QString &path, const QString &format);

    // kind: 0 ID3v1, 1 ID3v2, 2 APE. The format is taken from the path.
    bool DllExistsTag(int kind, const QString &path);

    // Each write changes one field of the file's tags and returns whether
    // the file now shows the value: ID3v2 (version 2.3 when new; an ID3v1 or
    // APE tag already there is updated too) for MP3 and AAC, APE for
    // Musepack, Monkey's Audio, OptimFROG and WavPack (an ID3v1 tag there is
    // updated too), Vorbis comments for Ogg, Opus and FLAC, ASF attributes
    // for WMA, ID3v2 and RIFF INFO for WAV, ID3v2 for AIFF, iTunes items for
    // MP4 (the track a number pair: a text not starting with a number is not
    // written), header text chunks for TwinVQ. The tags of a raw AAC file are written only where
    // they are read (ID3v2 at the start, APE and ID3v1 at the end), never
    // inside the audio. An empty value removes the field.
    //
    // The write is made on a copy of the file in its folder (a reflink clone
    // where the file system allows, else a copy), which is read back and
    // then renamed over the file, keeping its mode, owner and access time
    // (AtomicWrite::TFileCopy; a file with several hard links is written
    // back in place after a check for room). So a write that gives false
    // leaves every byte of the file as it was, and so do a full disk and a
    // kill at any moment: a file that cannot be parsed as its format, an
    // unknown format, a read-only file or folder, anything that is not a
    // regular file (a named pipe is refused before it is opened), a write
    // the file does not take (it reads back without the value, as with a
    // frame TagLib cannot edit) or after which its stream does not read as
    // before, and no room on the disk for the copy.
    bool DllWriteTitle(const QString &value, const QString &path, const QString &format);
    bool DllWriteArtist(const QString &value, const QString &path, const QString &format);
    bool DllWriteAlbum(const QString &value, const QString &path, const QString &format);
    bool DllWriteYear(const QString &value, const QString &path, const QString &format);
    bool DllWriteGenre(const QString &value, const QString &path, const QString &format);
    bool DllWriteTrack(const QString &value, const QString &path, const QString &format);
    bool DllWriteComment(const QString &value, const QString &path, const QString &format);

    // Several fields of one file written together, as the writes above
    // would write them one after the other in the order given, and with the
    // same safety: one copy of the file, one open and save of its tags and
    // one read-back for all of them. The result holds, for each field in
    // the order given, whether the file now shows its value. When the file
    // does not take all of them at once (a field it refuses, a stream that
    // does not read as before) it is written field by field instead, so the
    // fields it takes still reach it as single writes would have them; a
    // file that cannot be written at all (see above) gives false for every
    // field and keeps every byte.
    QList<bool> WriteFields(const TFieldWrites &fields, const QString &path, const QString &format);

    // The writes made between BeginWriteGroup and EndWriteGroup (a save of a
    // whole album) are made and read back as always, but their copies are
    // put in the files' places together (AtomicWrite::TFileCopy::
    // CommitTogether): each copy's bytes start for the disk as soon as it is
    // checked, and each folder is flushed once for all of them rather than
    // once for each file. Until then each file keeps its bytes; a read or another
    // write of a file of the group first puts the group's copies in place,
    // and so does a group grown to MaxGroupFiles files or MaxGroupBytes bytes
    // of copies (it never holds more disk than that). A write counted as
    // taken within the group that then cannot be put in place (the file was
    // changed meanwhile, the disk has no room) is listed by EndWriteGroup,
    // with the reason; its file keeps every byte.
    struct TFailedWrite {
        QString Path;
        QString Problem;
    };
    void BeginWriteGroup();
    QList<TFailedWrite> EndWriteGroup();
    static constexpr int MaxGroupFiles = 32;
    static constexpr long long MaxGroupBytes = 512LL << 20;

    // Why the last write gave false, in words for the user's message ("brak
    // miejsca na dysku"); empty when it took, or when the file simply did
    // not take the value.
    const QString &LastWriteProblem() const { return lastWriteProblem_; }

    // Drops the parse of one file, or of all files.
    void Forget(const QString &path);
    void Clear();

    // The tags of a file from one look at it, without its stream's facts
    // (those of the result stay empty) and past the cache: what an import
    // takes from an album's first file. *stamp (when given) is the file's
    // stamp as it was read, nothing when no regular file is there (then the
    // result is empty). Safe on any thread.
    static TTrackInfo ReadTags(const QString &path, const QString &format, std::optional<TFileStamp> *stamp = nullptr);

    int Capacity() const { return capacity_; }
    int CachedCount() const { return static_cast<int>(entries_.size()); }
    // How many files were parsed since construction (a figure for
    // diagnostics and tests of the cache).
    long long ParseCount() const { return parseCount_; }

private:
    struct TEntry {
        QString Path;
        QString Format;
        TFileStamp Stamp;
        TTrackInfo Info;
    };

    bool Write(TField field, const QString &value, const QString &path, const QString &format);
    // The fields in one copy, write and read-back: true when the file took
    // them all; false leaves the file as it was, and *refused tells whether
    // the file itself could not be written (then no field could be).
    bool WriteTogether(const TFieldWrites &fields, const QString &path, const QString &format, bool *refused);

    // Puts the group's copies in place; failures go to groupFailures_.
    void CommitGroup();
    bool InGroup(const QString &path) const;

    struct TPendingWrite;
    bool grouping_ = false;
    std::vector<TPendingWrite> pending_;
    long long pendingBytes_ = 0;
    QList<TFailedWrite> groupFailures_;

    int capacity_;
    long long parseCount_ = 0;
    std::list<TEntry> entries_; // most recently used first
    QHash<QString, std::list<TEntry>::iterator> index_;
    TTrackInfo empty_;
    QString lastWriteProblem_;
};
