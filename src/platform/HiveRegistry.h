#pragma once

#include "platform/Registry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

// The registry kept in a hive file, in the text format of the registry
// editor:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\quillforge\Tonaris\Options]
//   "ShowID3"=dword:00000001
//   "Name"="text with \\ and \" escaped"
//   @="the key's default value"
//
// UTF-8 without a byte-order mark, LF line ends; keys sorted by path without
// regard to case, each key's block followed by a blank line; in a block the
// default value comes first, then the others in the order they were first
// written. DWORDs are 8 lowercase hex digits (two's complement for negative
// numbers). In strings and names a backslash is written \\, a quote \", a line
// feed \n, a carriage return \r, and a NUL or a lone surrogate (which UTF-8
// cannot hold) \u with four hex digits, so every text survives a round trip.
// Key paths are written as they stand; one holding a control character or a
// lone surrogate is refused with the write error.
// Values of other types (hex:..., hex(N):...) are kept as they stand.
//
// CurrentUser lives in the user hive, which every changing write rewrites
// atomically (temporary file + rename in the same folder) before it returns,
// or, inside an update (TRegistryUpdate), once when the update ends; a write
// that changes nothing leaves the file alone. LocalMachine reads the
// optional system hive and is never written.
//
// The parsed file is cached and re-validated on every call (its TFileStamp:
// size, modification and change times, inode, device), so changes made by
// others are seen. Reading and writing take time in proportion to the file.
//
// Reading is lenient: a line that cannot be read (garbage, a truncated or
// binary line, a comment, a value outside a key block) is skipped and every
// other value is kept. Such a file is never silently overwritten: before the
// first write over it, its bytes are kept beside it as
// "<hive>.damaged-<yyyyMMdd-HHmmss>" (with a "-N" suffix when that name is
// taken). A hive that exists but cannot be read at all (no permission, a
// read error, or no regular file: a folder or a named pipe, which is never
// opened) reads as empty and refuses every write, so it is never replaced by
// a file that lacks its values.
//
// Every write checks each step (see AtomicWrite): on a full disk the hive on
// disk stays as it was and the write raises "Unable to write to " + path.
class THiveRegistry : public TRegistry {
public:
    explicit THiveRegistry(QString userHivePath, QString systemHivePath = {});
    ~THiveRegistry() override;

    // ${XDG_CONFIG_HOME:-~/.config}/quillforge/Tonaris.reg
    static QString DefaultHivePath();
    // The first folder of ${XDG_CONFIG_DIRS:-/etc/xdg} + /quillforge/Tonaris.reg
    static QString DefaultSystemHivePath();

    const QString &UserHivePath() const;
    const QString &SystemHivePath() const;

    // True when the user hive as last read had lines that could not be read
    // and no write has replaced it yet.
    bool UserHiveDamaged() const;

    void CreateKey(TRegistryRoot root, const QString &key) override;
    bool KeyExists(TRegistryRoot root, const QString &key) const override;
    bool DeleteKey(TRegistryRoot root, const QString &key) override;
    QStringList ValueNames(TRegistryRoot root, const QString &key) const override;
    TRegistryValueType ValueType(TRegistryRoot root, const QString &key, const QString &name) const override;
    int32_t ReadInteger(TRegistryRoot root, const QString &key, const QString &name,
                        bool *exists = nullptr) const override;
    QString ReadString(TRegistryRoot root, const QString &key, const QString &name,
                       bool *exists = nullptr) const override;
    void WriteInteger(TRegistryRoot root, const QString &key, const QString &name, int32_t value) override;
    void WriteString(TRegistryRoot root, const QString &key, const QString &name, const QString &value) override;
    bool DeleteValue(TRegistryRoot root, const QString &key, const QString &name) override;
    bool RenameValue(TRegistryRoot root, const QString &key, const QString &oldName, const QString &newName) override;
    void BeginUpdate() override;
    void EndUpdate() override;

    // One parsed hive file (exposed for the parser's own tests and tools).
    struct TValue {
        QString Name;   // as stored; "" is the default value
        QString Folded; // case-folded name, for matching
        TRegistryValueType Type = TRegistryValueType::String;
        uint32_t DWord = 0;
        QString Text; // string text, or for Other the data as written after '='
    };
    struct TKey {
        // The full path with the root name (HKEY_CURRENT_USER\Software...)
        // and its case-folded form, for matching. A path read in place that
        // is plain ASCII stays the bytes of its key line in the parsed text
        // (TParsed::Text), folded as it is compared (FoldedSize is then -1):
        // a large hive costs no second copy of its paths. Any other path is
        // UTF-16 text kept by the parse or the registry (TParsed::Names),
        // the path followed by its folded form.
        const void *Name = nullptr;
        int32_t NameSize = 0;   // characters of the path
        int32_t FoldedSize = 0; // characters of the folded path; -1: ASCII
        bool Ascii() const { return FoldedSize < 0; }
        // The path as written, and its folded form.
        QString PathText() const;
        QString FoldedText() const;
        QList<TValue> Values;
        QHash<QString, qsizetype> ValueIndex; // folded name -> index into Values
        // Value lines not read yet, UTF-8 without their last line feed,
        // exactly as Serialize writes them; they come before Values, and
        // ReadRawValues moves them there. They point into the text the key
        // was parsed from (TParsed::Text), or into RawText once a line of
        // them was rewritten. A large hive is read and written again without
        // reading the values nobody asks for.
        QByteArrayView Raw;
        QByteArray RawText;
        // The key's whole block in the parsed text (its key line, its lines
        // and the blank line after them) while it is exactly what Serialize
        // would write for it: nothing of it read or changed since, no value
        // added. Such blocks are written back by copying.
        QByteArrayView Block;
    };
    // The UTF-16 paths of keys, in chunks shared by the keys of a parse.
    using TNameChunks = std::vector<std::shared_ptr<char16_t[]>>;
    struct TParsed {
        QByteArray Text; // the file's bytes, which keys' unread lines and ASCII paths point into
        TNameChunks Names;
        QList<TKey> Keys;
        // Keys[0, SortedKeys) are in written order (each after the one
        // before) and found by a binary search; KeyIndex finds the others.
        qsizetype SortedKeys = 0;
        QHash<QString, qsizetype> KeyIndex; // folded path -> index into Keys
        int BadLines = 0;
    };
    // Both take time in proportion to the file's size (many keys, many
    // values in one key).
    static TParsed Parse(const QByteArray &bytes);
    // The first sortedKeys keys are known to be in written order.
    static QByteArray Serialize(const QList<TKey> &keys, qsizetype sortedKeys = 0);
    // Reads the key's unread lines from byte `from` of Raw (a line's start) on.
    static void ReadRawValues(TKey &key, qsizetype from);

private:
    struct THiveFile;
    THiveFile &FileFor(TRegistryRoot root) const;
    const TKey *FindKey(TRegistryRoot root, const QString &key) const;
    const TValue *FindValue(TRegistryRoot root, const QString &key, const QString &name) const;
    void Store(THiveFile &file);
    THiveFile &Writable(TRegistryRoot root, const QString &key);
    void WriteValue(TRegistryRoot root, const QString &key, TValue value);
    void WriteFile(THiveFile &file);

    std::unique_ptr<THiveFile> user_;
    std::unique_ptr<THiveFile> system_;
    int updateDepth_ = 0;
};

Q_DECLARE_TYPEINFO(THiveRegistry::TValue, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(THiveRegistry::TKey, Q_RELOCATABLE_TYPE);
