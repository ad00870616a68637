#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TRegistry;

// The five most recently played albums, kept in the registry key Temp as
// the values "N_1" (artist) and "N_2" (album caption), N = 1 newest to 5
// oldest. An entry counts only with both values.
namespace RecentAlbums {

extern const QString Key; // "Software\quillforge\Tonaris\Temp\"
inline constexpr int Capacity = 5;

// "year - album", or the album alone without a year.
QString Caption(const QString &year, const QString &album);
// The menu text of an entry: artist + " (" + caption + ")".
QString MenuText(const QString &artist, const QString &caption);

// Puts the album first. An album already in the list (artist and caption
// equal, letter case included) keeps its place; otherwise the entries move
// down one place and the fifth is dropped.
void RecordRecentAlbum(TRegistry &registry, const QString &artist, const QString &year, const QString &album);

// The menu texts, newest first, up to the first incomplete entry.
QStringList FillRecentAlbums(const TRegistry &registry);

struct TRecentAlbum {
    QString Artist;
    QString Caption;
};
// The entry whose menu text is text; nothing when none matches (the
// registry changed since the menu was filled).
std::optional<TRecentAlbum> FindRecentAlbum(const TRegistry &registry, const QString &text);

} // namespace RecentAlbums
