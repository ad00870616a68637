/*
 * Derives the texts of a track-list row from a file's name, tags and figures, and holds the fixed
 * column table. TrackColumn indexes that table by TTrackColumn. DeriveTitleAndNumber takes title
 * and number either from the tags or from slices of the file name cut by ExtensionLength,
 * FileNumberPart and FileNamePart. The cell functions add one blank on the left for left-aligned
 * and centred columns and on the right for right-aligned ones, spacing text from the edge.
 */
#include "catalog/TrackRow.h"

namespace {

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

// The entries must follow the TTrackColumn order, since TrackColumn indexes this array directly;
// both ranking columns (bar and stars) carry the header "Ranking".
const TTrackColumnInfo Columns[TrackColumnCount] = {
    {"ID", 28, Centre},          {"Nazwa utworu", 190, Left}, {"Czas", 46, Right},   {"Ranking", 86, Left},
    {"Ranking", 75, Left},       {"Bitrate", 55, Right},      {"Format", 53, Left},  {"Rozmiar", 60, Right},
    {"Profil", 70, Left},        {"Nazwa pliku", 230, Left},  {"Gatunek", 80, Left}, {"Nazwa wykonawcy", 140, Left},
    {"Nazwa albumu", 170, Left}, {"Rok wydania", 90, Left},
};

} // namespace

const TTrackColumnInfo &TrackColumn(int column)
{
    // There is no range check, so the caller must pass 0..TrackColumnCount-1.
    return Columns[column];
}

int ExtensionLength(const QString &formatKey)
{
    if (formatKey == QLatin1String("flac") || formatKey == QLatin1String("opus") || formatKey == QLatin1String("aiff"))
        return 5;
    // "song.mp3" with key "mp3" loses 4 characters (".mp3"), and "a.wv" loses 3 (".wv").
    return formatKey == QLatin1String("wv") ? 3 : 4;
}

QString FileWithoutExtension(const QString &fileName, const QString &formatKey)
{
    const int keep = fileName.size() - ExtensionLength(formatKey);
    // keep is 0 or less when the name is no longer than its extension, e.g. ".flac" with "flac",
    // and then the result is empty.
    return keep > 0 ? fileName.left(keep) : QString();
}

QString FileNumberPart(const QString &fileName, int charId)
{
    // "07 Intro.mp3" with charId 2 gives "07"; a charId past the end gives the whole name,
    // extension included.
    return charId > 0 ? fileName.left(charId) : QString();
}

QString FileNamePart(const QString &fileName, int charNameSong, const QString &formatKey)
{
    // Positions count from 1; a position before the first character starts
    // at the first one.
    const int start = qMax(charNameSong, 1) - 1;
    if (start >= fileName.size())
        return {};
    const QString rest = fileName.mid(start);
    const int keep = rest.size() - ExtensionLength(formatKey);
    return keep > 0 ? rest.left(keep) : QString();
}

TTitleAndNumber DeriveTitleAndNumber(bool showId3, int noneId3, int charId, int charNameSong, const QString &fileName,
                                     const QString &formatKey, const QString &titleTag, const QString &trackTag)
{
    TTitleAndNumber result;
    if (showId3) {
        result.Title = titleTag;
        result.Number = trackTag;
        // Only an empty title tag falls back. In case 1 the file-name number then replaces the
        // track tag even when that tag is set, while case 0 keeps the tag's number.
        if (result.Title.isEmpty()) {
            switch (noneId3) {
            case 0:
                result.Title = FileWithoutExtension(fileName, formatKey);
                break;
            case 1:
                result.Title = FileNamePart(fileName, charNameSong, formatKey);
                result.Number = FileNumberPart(fileName, charId);
                break;
            default:
                break;
            }
        }
    } else {
        result.Title = FileNamePart(fileName, charNameSong, formatKey);
        result.Number = FileNumberPart(fileName, charId);
    }
    // Only exactly "0" is cleared; "00" or "0/12" stay as they are.
    if (result.Number == QLatin1String("0"))
        result.Number.clear();
    return result;
}

QString NumberCell(const QString &number)
{
    return QLatin1Char(' ') + number;
}

QString TitleCell(const QString &title)
{
    return QLatin1Char(' ') + title;
}

QString TimeCell(const QString &timeText)
{
    return timeText + QLatin1Char(' ');
}

QString BitrateCell(int kbps)
{
    return QString::number(kbps) + QLatin1String(" kb/s ");
}

QString FormatCell(const QString &formatKey)
{
    return QLatin1Char(' ') + formatKey;
}

QString SizeCell(double megabytes, const QLocale &locale)
{
    // "0.00": two decimals, the locale's decimal separator, no grouping.
    QLocale plain = locale;
    // Without grouping, 1234.5 in a comma-decimal locale gives "1234,50" rather than a grouped
    // form.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(megabytes, 'f', 2) + QLatin1String(" MB ");
}

QString TagCell(const QString &tag)
{
    return QLatin1Char(' ') + tag;
}

QString DurationText(int seconds)
{
    // 3725 seconds give 1 h, 2 min, 5 s, shown as "1:02:05"; 187 seconds give "3:07", with minutes
    // unpadded below one hour.
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int rest = seconds % 60;
    if (hours >= 1)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}
