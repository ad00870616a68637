#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// One INI file with the semantics of the private-profile functions: section
// and key names match without regard to letter case (Polish letters too),
// a missing file, section or key reads as empty or the default, and a write
// that cannot be done throws TError("Unable to write to " + path).
//
// Every call works on the file as it is on disk now: parsed files are cached
// and re-validated on each call (size, modification time, inode), so a change
// made by another program between two calls is always seen. A changing write
// rewrites the whole file atomically (temporary file + rename) before it
// returns; a write that changes nothing leaves the file untouched.
enum class TProfileFileState {
    Missing,    // nothing at the path (or a folder on the way is missing)
    Readable,   // a regular file, read in full
    Unreadable, // something is there but cannot be read: no permission, a
                // read error, a folder, a pipe or a device
};

// One section of a profile file as it stood at one read: its keys answer as
// the file's own reads answered them then, without looking at the file again.
class TProfileSection {
public:
    TProfileSection();
    ~TProfileSection();
    TProfileSection(const TProfileSection &);
    TProfileSection &operator=(const TProfileSection &);

    // As ReadSectionKeys: the names of the lines with '=', in file order.
    QStringList Keys() const;
    bool KeyExists(const QString &key) const;
    // The name of the line KeyExists finds, spelled as in the file (it may
    // differ from `key` in letter case); a null string when there is none.
    QString StoredKeyName(const QString &key) const;
    QString ReadString(const QString &key, const QString &defaultValue = {}) const;
    int32_t ReadInteger(const QString &key, int32_t defaultValue = 0) const;
    int64_t ReadInteger64(const QString &key, int64_t defaultValue = 0) const;

private:
    friend class TProfileFile;
    struct TData;
    std::shared_ptr<const TData> data_;
};

class TProfileFile {
public:
    explicit TProfileFile(QString path);

    const QString &Path() const { return path_; }

    // Whether the file is there and can be read. A file that cannot be read
    // reads as empty, deletes and erases leave it alone, and writes that
    // would create content are refused with the write error, so it is never
    // replaced by a file that lacks what it holds.
    TProfileFileState State() const;

    // All section names in file order, duplicates included.
    QStringList ReadSections() const;
    bool SectionExists(const QString &section) const;

    // Key names of a section in file order: the lines with '=' (comments and
    // lines without '=' left out).
    QStringList ReadSectionKeys(const QString &section) const;
    // The section's lines as they stand (key=value, or a name alone for a
    // line without '='; comments hidden), in file order.
    QStringList ReadSectionLines(const QString &section) const;

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // The whole value (quotes stripped) must be a whole number: an optional
    // sign, then decimal digits or 0x/0X and hexadecimal digits. A missing or
    // empty value and any other text give the default. ReadInteger keeps the
    // low 32 bits; ReadInteger64 reads counts that may pass the 32-bit range.
    int32_t ReadInteger(const QString &section, const QString &key, int32_t defaultValue = 0) const;
    int64_t ReadInteger64(const QString &section, const QString &key, int64_t defaultValue = 0) const;
    // True when the section has a line of that name, with or without '='.
    bool KeyExists(const QString &section, const QString &key) const;
    // The section as it stands now, to answer several reads of it from one
    // look at the file (an empty section when there is none).
    TProfileSection ReadSection(const QString &section) const;

    // Creates the section and the file when missing; an existing key in any
    // letter case is replaced in place. A line break in any argument, and a
    // lone surrogate the file's encoding cannot hold (only UTF-16 can), is
    // refused with the write error, never written or changed.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int32_t value);
    // Several keys of one section in one rewrite of the file; the file ends
    // up as the same WriteString calls in this order would leave it.
    void WriteStrings(const QString &section, const QList<QPair<QString, QString>> &keysAndValues);
    // Keys of several sections in one rewrite of the file (a batch of the
    // import); the file ends up as WriteStrings of each in this order would
    // leave it.
    using TSectionWrites = QList<QPair<QString, QList<QPair<QString, QString>>>>;
    void WriteSections(const TSectionWrites &sections);

    // Reports nothing, also when the file cannot be written.
    void DeleteKey(const QString &section, const QString &key);
    // Throws the write error when the file cannot be written.
    void EraseSection(const QString &section);

    // Removes what writers killed mid-write left beside the file (see
    // AtomicWrite::RemoveLeftovers); the first write of the file in a run
    // does it anyway, this is for the program's own files at start.
    void RemoveLeftovers() const;

    // Deletes the file; true when it is gone afterwards.
    static bool DeleteFile(const QString &path);

    // Forgets every parsed file, so the next call of any file parses it again
    // (for measurements; correctness never needs it).
    static void DropCache();

private:
    QString path_;
    QString absolutePath_;  // key of the parse cache
    QByteArray nativePath_; // absolutePath_ in the file system's encoding
};
