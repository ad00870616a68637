#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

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
class TProfileFile {
public:
    explicit TProfileFile(QString path);

    const QString &Path() const { return path_; }

    // All section names in file order, duplicates included.
    QStringList ReadSections() const;
    bool SectionExists(const QString &section) const;

    // Key names of a section in file order (comments hidden).
    QStringList ReadSectionKeys(const QString &section) const;
    // The section's lines as they stand (key=value, comments hidden), in file order.
    QStringList ReadSectionLines(const QString &section) const;

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Decimal or lowercase-0x hexadecimal; a missing or empty value gives the
    // default, any other text gives 0 (see ProfileFile.cpp for the exact rules).
    int32_t ReadInteger(const QString &section, const QString &key, int32_t defaultValue = 0) const;
    bool KeyExists(const QString &section, const QString &key) const;

    // Creates the section and the file when missing; an existing key in any
    // letter case is replaced in place. A line break in any argument is
    // refused with the write error, never written.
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
