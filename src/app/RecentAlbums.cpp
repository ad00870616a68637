/*
 * Keeps the recent-albums list in the registry as numbered pairs of values under Key.
 * RecordRecentAlbum moves the pairs down one slot and writes slot 1. FillRecentAlbums reads the
 * slots in order to build the menu, and FindRecentAlbum turns a clicked menu text back into its
 * artist and caption. Caption and MenuText build the strings that recording and lookup compare, so
 * both sides must use them.
 */
#include "app/RecentAlbums.h"

#include "platform/Registry.h"

namespace RecentAlbums {

const QString Key = QStringLiteral("Software\\quillforge\\Tonaris\\Temp\\");

namespace {

constexpr TRegistryRoot User = TRegistryRoot::CurrentUser;

QString ArtistName(int n)
{
    return QStringLiteral("%1_1").arg(n);
}

QString CaptionName(int n)
{
    return QStringLiteral("%1_2").arg(n);
}

} // namespace

QString Caption(const QString &year, const QString &album)
{
    return year.isEmpty() ? album : year + QStringLiteral(" - ") + album;
}

QString MenuText(const QString &artist, const QString &caption)
{
    return artist + QStringLiteral(" (") + caption + QLatin1Char(')');
}

void RecordRecentAlbum(TRegistry &registry, const QString &artist, const QString &year, const QString &album)
{
    const QString caption = Caption(year, album);
    // Every slot is checked for a duplicate. A match returns before anything is written, so the
    // order of the list stays as it was.
    for (int n = 1; n <= Capacity; ++n) {
        if (registry.ReadString(User, Key, ArtistName(n)) == artist &&
            registry.ReadString(User, Key, CaptionName(n)) == caption)
            return;
    }
    // The shift runs from the oldest slot toward the newest, so each rename lands on a name just
    // deleted: 5 is dropped, 4 becomes 5, and so on until 1 becomes 2. The update groups these
    // writes with the new slot 1 until Commit.
    TRegistryUpdate update(registry);
    for (int n = Capacity; n >= 2; --n) {
        registry.DeleteValue(User, Key, ArtistName(n));
        registry.RenameValue(User, Key, ArtistName(n - 1), ArtistName(n));
        registry.DeleteValue(User, Key, CaptionName(n));
        registry.RenameValue(User, Key, CaptionName(n - 1), CaptionName(n));
    }
    registry.WriteString(User, Key, ArtistName(1), artist);
    registry.WriteString(User, Key, CaptionName(1), caption);
    update.Commit();
}

QStringList FillRecentAlbums(const TRegistry &registry)
{
    QStringList texts;
    for (int n = 1; n <= Capacity; ++n) {
        bool hasArtist = false;
        bool hasCaption = false;
        const QString artist = registry.ReadString(User, Key, ArtistName(n), &hasArtist);
        const QString caption = registry.ReadString(User, Key, CaptionName(n), &hasCaption);
        // Stops at the first slot missing either value, so a gap hides every older slot behind it,
        // even a complete one.
        if (!hasArtist || !hasCaption)
            break;
        texts << MenuText(artist, caption);
    }
    return texts;
}

std::optional<TRecentAlbum> FindRecentAlbum(const TRegistry &registry, const QString &text)
{
    std::optional<TRecentAlbum> found;
    // Every slot is compared and the last match is kept, so when two slots give the same menu text
    // the older one is returned.
    for (int n = 1; n <= Capacity; ++n) {
        const QString artist = registry.ReadString(User, Key, ArtistName(n));
        const QString caption = registry.ReadString(User, Key, CaptionName(n));
        if (MenuText(artist, caption) == text)
            found = TRecentAlbum{artist, caption};
    }
    return found;
}

} // namespace RecentAlbums
