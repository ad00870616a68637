#include "catalog/LibraryIndex.h"

#include "platform/Error.h"
#include "platform/ProfileFile.h"
#include "catalog/AlbumFile.h"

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

void AppendEscape(QString &out, QChar c)
{
    out += u'%';
    out += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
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

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

bool SameKey(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString EncodeKeyField(const QString &text, TKeyFieldPlace place)
{
    return NeedsEncoding(text, place) ? Encode(text) : text;
}

QString DecodeKeyField(QStringView field)
{
    if (!field.startsWith(EncodedMarker))
        return field.toString();
    QString out;
    out.reserve(field.size());
    for (qsizetype i = EncodedMarker.size(); i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c == u'%' && i + 2 < field.size() && HexDigit(field.at(i + 1)) >= 0
            && HexDigit(field.at(i + 2)) >= 0) {
            out += QChar(char16_t(HexDigit(field.at(i + 1)) * 16 + HexDigit(field.at(i + 2))));
            i += 2;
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
    return EncodeKeyField(year, TKeyFieldPlace::First) + u'*'
         + EncodeKeyField(album, TKeyFieldPlace::Inner) + u'*'
         + EncodeKeyField(folder, TKeyFieldPlace::Inner) + u'*';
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
        if (c == u'\r' && c != separator && i + 1 < text.size()
            && (text.at(i + 1) == u'\n' || text.at(i + 1) == separator))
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
    return TIndexEntry{DecodeKeyField(fields.at(0)), DecodeKeyField(fields.at(1)),
                       DecodeKeyField(fields.at(2)), key};
}

QString AlbumNodeText(const QString &year, const QString &album)
{
    return year.isEmpty() ? album : year + QStringLiteral(" - ") + album;
}

// ---------------------------------------------------------------------------

TLibraryIndex::TLibraryIndex(QString path) : profile_(std::move(path)) {}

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

void TLibraryIndex::AddEntry(const QString &artist, const QString &year, const QString &album,
                             const QString &folder)
{
    profile_.WriteString(artist, MakeEntryKey(year, album, folder), QString());
}

void TLibraryIndex::RemoveEntry(const QString &artist, const QString &year, const QString &album,
                                const QString &folder)
{
    profile_.DeleteKey(artist, MakeEntryKey(year, album, folder));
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

void TLibraryIndex::ChangeAlbumTitleOrYear(const QString &artist, const QString &oldYear,
                                           const QString &oldAlbum, const QString &folder,
                                           const QString &newYear, const QString &newAlbum)
{
    RemoveEntry(artist, oldYear, oldAlbum, folder);
    AddEntry(artist, newYear, newAlbum, folder);
}

bool TLibraryIndex::IsDuplicateAlbum(const QString &artist, const QString &year,
                                     const QString &album) const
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

void TLibraryIndex::MoveAlbumToArtist(const QString &oldArtist, const QString &year,
                                      const QString &album, const QString &folder,
                                      const QString &newArtist)
{
    // The old section goes when this album is its one entry. A section whose
    // one entry is another album (the shown album went stale) keeps it.
    const QString key = MakeEntryKey(year, album, folder);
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
            AddEntry(newArtist, entry->Year, entry->Album, entry->Folder);
            entry->Key = MakeEntryKey(entry->Year, entry->Album, entry->Folder);
            moved.append(std::move(*entry));
        } else {
            // A hand-edited key of fewer than three fields moves as it stands.
            file.WriteString(newArtist, key, QString());
        }
    }
    return moved;
}

bool TLibraryIndex::RemoveAlbum(const QString &artist, const QString &year, const QString &album,
                                const QString &folder)
{
    // The section goes with its last album; a section whose one entry is
    // another album (the shown album went stale) keeps it.
    if (HoldsOnly(artist, MakeEntryKey(year, album, folder))) {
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
        file.DeleteKey(artist, entry.Key.isEmpty() ? MakeEntryKey(entry.Year, entry.Album, entry.Folder)
                                                   : entry.Key);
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

int64_t TLibraryIndex::ArtistPlayCount(const QString &artist) const
{
    int64_t count = 0;
    for (const TIndexEntry &entry : ListAlbums(artist))
        count += TAlbumFile(entry.Folder).ReadPlayCount();
    return count;
}
