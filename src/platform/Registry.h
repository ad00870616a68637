#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The two registry roots the program uses.
enum class TRegistryRoot { CurrentUser, LocalMachine };

// Type of a stored value. Other stands for every type the program neither
// writes nor reads (binary, multi-string, ...): such a value is kept as it is,
// counts as present, and reads as a missing integer and an empty string.
enum class TRegistryValueType { None, DWord, String, Other };

// The registry operations the program uses.
//
// A key is a path of names separated by backslashes below a root, for example
// "Software\\quillforge\\Tonaris\\Options"; leading, trailing and doubled
// backslashes are ignored, so "Software\\quillforge\\Tonaris\\" names the
// same key as "Software\\quillforge\\Tonaris". Key names and value names match
// without regard to letter case (Polish letters included); a stored name keeps
// the letter case it was first written with. The empty value name "" is the
// key's unnamed default value.
//
// Reads never create anything and never fail: a missing key reads like a key
// without values. Writes create the key (and, implicitly, the keys above it)
// when it is missing, and throw TError when they cannot be done; the
// LocalMachine root is read-only and every write to it throws.
class TRegistry {
public:
    virtual ~TRegistry();

    // Opens a key for writing: afterwards the key exists (with no values when
    // it was new).
    virtual void CreateKey(TRegistryRoot root, const QString &key) = 0;

    // True when the key was created or holds values, or a key below it does.
    virtual bool KeyExists(TRegistryRoot root, const QString &key) const = 0;

    // Deletes the key with its values and every key below it; true when
    // something was deleted.
    virtual bool DeleteKey(TRegistryRoot root, const QString &key) = 0;

    // Names of the key's values in stored order (the default value as "").
    virtual QStringList ValueNames(TRegistryRoot root, const QString &key) const = 0;

    // The type of a value; None when it does not exist.
    virtual TRegistryValueType ValueType(TRegistryRoot root, const QString &key, const QString &name) const = 0;

    bool ValueExists(TRegistryRoot root, const QString &key, const QString &name) const
    {
        return ValueType(root, key, name) != TRegistryValueType::None;
    }

    // A DWORD value as a signed 32-bit integer. A string value that holds a
    // decimal number (optional sign, digits, surrounding blanks allowed, within
    // the 32-bit range) reads as that number. *exists tells whether an integer
    // was read that way; otherwise the result is 0 (missing value, other
    // text, other type).
    virtual int32_t ReadInteger(TRegistryRoot root, const QString &key, const QString &name,
                                bool *exists = nullptr) const = 0;

    // A string value's text; a DWORD value reads as its signed decimal text.
    // *exists tells whether a text was read that way; otherwise the result is
    // empty (missing value, other type).
    virtual QString ReadString(TRegistryRoot root, const QString &key, const QString &name,
                               bool *exists = nullptr) const = 0;

    // Writes a REG_DWORD / REG_SZ value, replacing a value of the same name
    // (in any letter case, of any type). Any text is accepted, line breaks
    // included.
    virtual void WriteInteger(TRegistryRoot root, const QString &key, const QString &name, int32_t value) = 0;
    virtual void WriteString(TRegistryRoot root, const QString &key, const QString &name, const QString &value) = 0;

    // Deletes one value; true when it existed.
    virtual bool DeleteValue(TRegistryRoot root, const QString &key, const QString &name) = 0;

    // Gives a value a new name, keeping its type, data and place. Nothing
    // happens (false) when the old name does not exist or another value
    // already has the new name; a new name that differs only in letter case
    // changes the stored name.
    virtual bool RenameValue(TRegistryRoot root, const QString &key, const QString &oldName,
                             const QString &newName) = 0;

    // Groups many writes into one store: between BeginUpdate and the matching
    // EndUpdate the changes are held in memory (reads see them) and the
    // outermost EndUpdate stores them all at once. Updates nest. EndUpdate
    // throws TError when the changes cannot be stored; they are then dropped.
    // Use TRegistryUpdate rather than calling these directly.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

// Scope of one update: Commit() stores the changes and reports a failure;
// leaving the scope without Commit() (an exception on the way) still stores
// what was written, silently.
class TRegistryUpdate {
public:
    explicit TRegistryUpdate(TRegistry &registry) : registry_(registry) { registry_.BeginUpdate(); }
    ~TRegistryUpdate()
    {
        if (open_) {
            try {
                registry_.EndUpdate();
            } catch (...) {
            }
        }
    }
    TRegistryUpdate(const TRegistryUpdate &) = delete;
    TRegistryUpdate &operator=(const TRegistryUpdate &) = delete;

    void Commit()
    {
        if (open_) {
            open_ = false;
            registry_.EndUpdate();
        }
    }

private:
    TRegistry &registry_;
    bool open_ = true;
};
