#include "catalog/LibraryIndex.h"

#include "platform/Error.h"
#include "platform/ProfileFile.h"
#include "platform/TextChars.h"

#include <QSet>

// ---------------------------------------------------------------------------
// Names the key format cannot hold.
//
// An index key is year*album*folder* and a playlist key year*album*folder*
// file*: the fields are not delimited in any other way, the key ends at the
// first "=" of its line, and the line is trimmed of blanks and read as a
// comment when it starts with ";" or as a section header when it starts with
// "[". A ranking key (a track's file name) has the same limits apart from "*".
// Line breaks cannot be stored at all.
//
// A field that would break the line is therefore written in an encoded form:
//
//     "%%" + the text with "%", "*", "=", every control character (below
//     U+0020) and blanks at its end written as "%" + two upper-case hex
//     digits ("%25", "%2A", "%3D", "%0D", "%0A", "%20", ...).
//
// Only such fields are encoded; every other field is written exactly as it
// is, so the keys of ordinary names are byte for byte the plain format, and
// plain keys from any other writer read unchanged. The leading "%%" marks an
// encoded field: a plain text that itself begins with "%%" is encoded too
// (its "%" become "%25"), so every field this program writes reads back as
// written. The one ambiguity is a hand-made file whose field begins with
// "%%" without being encoded: it reads as if it were ("%%50%" reads "50%").
// "%" anywhere else in a field is an ordinary character ("50%2A" stays
// "50%2A"). Sections (artist names) need no encoding: a header's name runs
// from "[" to the last "]" of the line, so "[" and "]" in names are kept.
//
// Names that differ only in letter case
// -------------------------------------
// Keys match without regard to letter case, but on Linux "Intro.mp3" and
// "intro.mp3" are two files, and /m/ABBA/Gold/ and /m/Abba/Gold/ two
// folders. Only when such a name meets another in the same section does it
// take the case-exact form:
//
//     "%%%%" + the text with what the encoded form escapes and also every
//     character that case folding changes (every capital letter, "ſ", ...)
//     escaped: "%" + two hex digits below U+0100, "%u" + four above.
//
// ("Intro.mp3" becomes "%%%%%49ntro.mp3".) Case folding leaves such a field
// as it is apart from its hex digits, so two different names never give
// keys that match, and no plain or encoded field begins with "%%%%" (an
// encoded field escapes "%" as "%25"). Every name that meets no such other
// name keeps its plain key, so files written on Windows read the same.
// ---------------------------------------------------------------------------

namespace {

const QString EncodedMarker = QStringLiteral("%%");

// The characters the profile layer trims from both ends of names and values.
bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x1A;
}

bool IsControl(QChar c)
{
    return c.unicode() < 0x20;
}

bool NeedsEncoding(const QString &text, TKeyFieldPlace place)
{
    if (text.isEmpty())
        return false;
    if (text.startsWith(EncodedMarker))
        return true;
    for (QChar c : text) {
        if (c == u'=' || IsControl(c))
            return true;
        if (c == u'*' && place != TKeyFieldPlace::WholeKey)
            return true;
    }
    if (place != TKeyFieldPlace::Inner) {
        const QChar first = text.front();
        if (IsBlank(first) || first == u';' || first == u'[')
            return true;
    }
    if (place == TKeyFieldPlace::WholeKey && IsBlank(text.back()))
        return true;
    return false;
}

const QString ExactMarker = QStringLiteral("%%%%");

void AppendEscape(QString &out, QChar c)
{
    if (c.unicode() > 0xFF) {
        out += QStringLiteral("%u");
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        return;
    }
    out += u'%';
    out += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
}

// True for a character (a code point at text[i]) that case folding changes.
bool FoldChanges(QStringView text, qsizetype i, qsizetype *length)
{
    char32_t point = text[i].unicode();
    *length = 1;
    if (point < 0x80)
        return point >= u'A' && point <= u'Z';
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        point = QChar::surrogateToUcs4(text[i], text[i + 1]);
        *length = 2;
    }
    return QString::fromUcs4(&point, 1).toCaseFolded() != text.sliced(i, *length);
}

QString EncodeExact(const QString &text)
{
    int trailingBlanks = 0;
    while (trailingBlanks < text.size() && IsBlank(text.at(text.size() - 1 - trailingBlanks)))
        ++trailingBlanks;
    QString out = ExactMarker;
    out.reserve(text.size() * 2 + 8);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        const QChar c = text.at(i);
        if (c == u'%' || c == u'*' || c == u'=' || IsControl(c) || i >= text.size() - trailingBlanks ||
            FoldChanges(text, i, &length)) {
            for (qsizetype k = 0; k < length; ++k)
                AppendEscape(out, text.at(i + k));
        } else {
            out += c;
        }
        i += length;
    }
    return out;
}

QString Encode(const QString &text)
{
    int trailingBlanks = 0;
    while (trailingBlanks < text.size() && IsBlank(text.at(text.size() - 1 - trailingBlanks)))
        ++trailingBlanks;
    QString out = EncodedMarker;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' || c == u'*' || c == u'=' || IsControl(c) || i >= text.size() - trailingBlanks)
            AppendEscape(out, c);
        else
            out += c;
    }
    return out;
}

// Two keys the profile layer takes for one.
bool SameKey(const QString &a, const QString &b)
{
    return a.trimmed().toCaseFolded() == b.trimmed().toCaseFolded();
}

} // namespace

QString EncodeKeyField(const QString &text, TKeyFieldPlace place)
{
    return NeedsEncoding(text, place) ? Encode(text) : text;
}

QString EncodeKeyFieldExact(const QString &text)
{
    return EncodeExact(text);
}

QString DecodeKeyField(QStringView field)
{
    if (!field.startsWith(EncodedMarker))
        return field.toString();
    const auto hexAt = [&](qsizetype i, int digits) {
        int value = 0;
        for (int k = 0; k < digits; ++k) {
            const int digit = i + k < field.size() ? TextChars::HexDigitValue(field.at(i + k)) : -1;
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    QString out;
    out.reserve(field.size());
    for (qsizetype i = field.startsWith(ExactMarker) ? ExactMarker.size() : EncodedMarker.size(); i < field.size();
         ++i) {
        const QChar c = field.at(i);
        if (c == u'%' && i + 2 < field.size() && hexAt(i + 1, 2) >= 0) {
            out += QChar(char16_t(hexAt(i + 1, 2)));
            i += 2;
        } else if (c == u'%' && i + 5 < field.size() && field.at(i + 1) == u'u' && hexAt(i + 2, 4) >= 0) {
            out += QChar(char16_t(hexAt(i + 2, 4)));
            i += 5;
        } else {
            out += c;
        }
    }
    return out;
}

QString EncodeProfileValue(const QString &value)
{
    QString text = value;
    bool encode = text.startsWith(EncodedMarker);
    for (QChar c : text)
        encode = encode || c == u'\r' || c == u'\n' || c == QChar(0);
    if (encode) {
        QString out = EncodedMarker;
        for (QChar c : text) {
            if (c == u'%' || c == u'\r' || c == u'\n' || c == QChar(0))
                AppendEscape(out, c);
            else
                out += c;
        }
        text = out;
    }
    if (text.isEmpty())
        return text;
    const auto quoteOrBlank = [](QChar c) { return c == u'"' || c == u'\'' || IsBlank(c); };
    if (quoteOrBlank(text.front()) || quoteOrBlank(text.back()))
        return u'"' + text + u'"';
    return text;
}

QString DecodeProfileValue(const QString &value)
{
    return DecodeKeyField(value);
}

QString MakeEntryKey(const QString &year, const QString &album, const QString &folder)
{
    return EncodeKeyField(year, TKeyFieldPlace::First) + u'*' + EncodeKeyField(album, TKeyFieldPlace::Inner) + u'*' +
           EncodeKeyField(folder, TKeyFieldPlace::Inner) + u'*';
}

namespace {

// The lines of the text once every separator is a line break: CR LF, CR and
// LF each end a line, and a final line break starts no further line. At most
// `limit` fields are returned; *count (when given) receives how many there are.
QList<QStringView> FieldsOf(QStringView text, QChar separator, qsizetype limit = -1, int *count = nullptr)
{
    QList<QStringView> fields;
    fields.reserve(limit > 0 ? limit : 4);
    int found = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool isBreak = c == separator || c == u'\r' || c == u'\n';
        if (!isBreak)
            continue;
        if (limit < 0 || fields.size() < limit)
            fields.append(text.mid(start, i - start));
        ++found;
        // A CR that ends a line together with the LF (or separator) after it.
        if (c == u'\r' && c != separator && i + 1 < text.size() &&
            (text.at(i + 1) == u'\n' || text.at(i + 1) == separator))
            ++i;
        start = i + 1;
    }
    if (start < text.size()) {
        if (limit < 0 || fields.size() < limit)
            fields.append(text.mid(start));
        ++found;
    }
    if (count)
        *count = found;
    return fields;
}

} // namespace

QString SplitField(const QString &text, int n, QChar separator)
{
    const QList<QStringView> fields = FieldsOf(text, separator);
    if (n < 1 || n > fields.size())
        throw TError(QStringLiteral("List index out of bounds (%1)").arg(n - 1));
    return fields.at(n - 1).toString();
}

int CountFields(const QString &text, QChar separator)
{
    return int(FieldsOf(text, separator).size());
}

std::optional<TIndexEntry> ParseEntryKey(const QString &key)
{
    const QList<QStringView> fields = FieldsOf(key, u'*', 3);
    if (fields.size() < 3)
        return std::nullopt;
    return TIndexEntry{DecodeKeyField(fields.at(0)), DecodeKeyField(fields.at(1)), DecodeKeyField(fields.at(2)), key};
}

QString AlbumNodeText(const QString &year, const QString &album)
{
    return year.isEmpty() ? album : year + QStringLiteral(" - ") + album;
}

// ---------------------------------------------------------------------------

TLibraryIndex::TLibraryIndex(QString path) : profile_(std::move(path))
{
    // The index's folder is the program's own: what a killed write left
    // there goes at the first use of the index in a run.
    profile_.RemoveLeftovers();
}

QStringList TLibraryIndex::ListArtists() const
{
    return profile_.ReadSections();
}

bool TLibraryIndex::ArtistExists(const QString &artist) const
{
    return profile_.SectionExists(artist);
}

QStringList TLibraryIndex::ListEntries(const QString &artist) const
{
    return profile_.ReadSectionKeys(artist);
}

QStringList TLibraryIndex::ListEntryLines(const QString &artist) const
{
    return profile_.ReadSectionLines(artist);
}

QList<TIndexEntry> TLibraryIndex::ListAlbums(const QString &artist) const
{
    QList<TIndexEntry> albums;
    const QStringList keys = ListEntries(artist);
    albums.reserve(keys.size());
    for (const QString &key : keys) {
        if (auto entry = ParseEntryKey(key))
            albums.append(std::move(*entry));
    }
    return albums;
}

QString TLibraryIndex::ExactEntryKey(const QString &year, const QString &album, const QString &folder)
{
    return EncodeKeyField(year, TKeyFieldPlace::First) + u'*' + EncodeKeyField(album, TKeyFieldPlace::Inner) + u'*' +
           EncodeKeyFieldExact(folder) + u'*';
}

QString TLibraryIndex::KeyFor(const QString &artist, const QString &year, const QString &album, const QString &folder,
                              bool *stored) const
{
    // The album's case-exact key, when an earlier meeting gave it one.
    const QString exact = ExactEntryKey(year, album, folder);
    *stored = true;
    if (profile_.KeyExists(artist, exact))
        return exact;
    const QString plain = MakeEntryKey(year, album, folder);
    if (!profile_.KeyExists(artist, plain)) {
        *stored = false;
        return plain;
    }
    // A key matching the plain one without regard to letter case is this
    // album when its folder is spelt the same (year and title may differ in
    // letter case); a folder that differs in letter case is another album.
    for (const QString &key : ListEntries(artist)) {
        if (!SameKey(key, plain))
            continue;
        const std::optional<TIndexEntry> entry = ParseEntryKey(key);
        if (!entry || entry->Folder == folder)
            return plain;
        *stored = false;
        return exact;
    }
    return plain; // a line of that name without '='
}

void TLibraryIndex::AddEntry(const QString &artist, const QString &year, const QString &album, const QString &folder)
{
    bool stored = false;
    profile_.WriteString(artist, KeyFor(artist, year, album, folder, &stored), QString());
}

void TLibraryIndex::RemoveEntry(const QString &artist, const QString &year, const QString &album, const QString &folder)
{
    bool stored = false;
    const QString key = KeyFor(artist, year, album, folder, &stored);
    if (stored)
        profile_.DeleteKey(artist, key);
}

void TLibraryIndex::RemoveArtist(const QString &artist)
{
    profile_.EraseSection(artist);
}

void TLibraryIndex::DeleteIndex()
{
    TProfileFile::DeleteFile(profile_.Path());
}

int TLibraryIndex::CountArtists() const
{
    return int(ListArtists().size());
}

int TLibraryIndex::CountAlbums() const
{
    int count = 0;
    for (const QString &artist : ListArtists())
        count += int(ListAlbums(artist).size());
    return count;
}

void TLibraryIndex::CatalogueAlbum(const QString &artist, const QString &year, const QString &album,
                                   const QString &folder)
{
    AddEntry(artist, year, album, folder);
}

void TLibraryIndex::ChangeAlbumTitleOrYear(const QString &artist, const QString &oldYear, const QString &oldAlbum,
                                           const QString &folder, const QString &newYear, const QString &newAlbum)
{
    RemoveEntry(artist, oldYear, oldAlbum, folder);
    AddEntry(artist, newYear, newAlbum, folder);
}

bool TLibraryIndex::IsDuplicateAlbum(const QString &artist, const QString &year, const QString &album) const
{
    const QString wanted = (year + album).toLower();
    for (const TIndexEntry &entry : ListAlbums(artist)) {
        if ((entry.Year + entry.Album).toLower() == wanted)
            return true;
    }
    return false;
}

bool TLibraryIndex::HoldsOnly(const QString &artist, const QString &key) const
{
    const QStringList keys = ListEntries(artist);
    return keys.isEmpty() || (keys.size() == 1 && SameKey(keys.front(), key));
}

void TLibraryIndex::MoveAlbumToArtist(const QString &oldArtist, const QString &year, const QString &album,
                                      const QString &folder, const QString &newArtist)
{
    // The old section goes when this album is its one entry. A section whose
    // one entry is another album (the shown album went stale) keeps it.
    bool stored = false;
    const QString key = KeyFor(oldArtist, year, album, folder, &stored);
    const QStringList keys = ListEntries(oldArtist);
    if (keys.size() == 1 && SameKey(keys.front(), key))
        RemoveArtist(oldArtist);
    else
        RemoveEntry(oldArtist, year, album, folder);
    AddEntry(newArtist, year, album, folder);
}

QList<TIndexEntry> TLibraryIndex::RenameArtist(const QString &oldArtist, const QString &newArtist)
{
    // Every line of the section moves, also one without '=' (its name is the text).
    QStringList keys;
    for (const QString &line : ListEntryLines(oldArtist))
        keys.append(line.left(line.indexOf(u'=')));
    RemoveArtist(oldArtist);
    QList<TIndexEntry> moved;
    TProfileFile &file = profile_;
    for (const QString &key : keys) {
        if (auto entry = ParseEntryKey(key)) {
            bool stored = false;
            entry->Key = KeyFor(newArtist, entry->Year, entry->Album, entry->Folder, &stored);
            file.WriteString(newArtist, entry->Key, QString());
            moved.append(std::move(*entry));
        } else {
            // A hand-edited key of fewer than three fields moves as it stands.
            file.WriteString(newArtist, key, QString());
        }
    }
    return moved;
}

bool TLibraryIndex::RemoveAlbum(const QString &artist, const QString &year, const QString &album, const QString &folder)
{
    // The section goes with its last album; a section whose one entry is
    // another album (the shown album went stale) keeps it.
    bool stored = false;
    if (HoldsOnly(artist, KeyFor(artist, year, album, folder, &stored))) {
        RemoveArtist(artist);
        return true;
    }
    RemoveEntry(artist, year, album, folder);
    return false;
}

void TLibraryIndex::RemoveArtistFromLibrary(const QString &artist)
{
    RemoveArtist(artist);
}

void TLibraryIndex::DeleteLibrary()
{
    DeleteIndex();
}

bool TLibraryIndex::DropStaleEntries(const QString &artist, const QList<TIndexEntry> &stale)
{
    if (!ArtistExists(artist))
        return false;
    TProfileFile &file = profile_;
    for (const TIndexEntry &entry : stale)
        file.DeleteKey(artist, entry.Key.isEmpty() ? MakeEntryKey(entry.Year, entry.Album, entry.Folder) : entry.Key);
    if (!ListEntries(artist).isEmpty())
        return false;
    RemoveArtist(artist);
    return true;
}

TAlbumLookup TLibraryIndex::FindAlbumOfNode(const QString &artist, const QString &nodeText) const
{
    TAlbumLookup found;
    for (const TIndexEntry &entry : ListAlbums(artist)) {
        if (entry.Year + QStringLiteral(" - ") + entry.Album == nodeText)
            found = {true, entry.Year, entry.Album, entry.Folder};
        else if (entry.Album == nodeText)
            found = {true, QString(), entry.Album, entry.Folder};
    }
    return found;
}
