/*
 * Maps between genre texts as stored in tags and genre names. GenreNames builds one static list on
 * first use, whose position of each name is its numeric ID3v1 genre code. GenreFromText reads a
 * stored genre text, bare or parenthesized numbers included, into a name. GenreIndex goes the
 * other way, from a name back to its code. Both functions share the one list, so the code of a
 * name depends only on its position there.
 */
#include "audio/GenreTable.h"

const QStringList &GenreNames()
{
    // A function-local static, so the list is built once, on the first call, and the reference
    // stays valid for the life of the program.
    static const QStringList names = {
        // 0..79: the original ID3v1 list.
        "Blues",
        "Classic Rock",
        "Country",
        "Dance",
        "Disco",
        "Funk",
        "Grunge",
        "Hip-Hop",
        "Jazz",
        "Metal",
        "New Age",
        "Oldies",
        "Other",
        "Pop",
        "R&B",
        "Rap",
        "Reggae",
        "Rock",
        "Techno",
        "Industrial",
        "Alternative",
        "Ska",
        "Death Metal",
        "Pranks",
        "Soundtrack",
        "Euro-Techno",
        "Ambient",
        "Trip-Hop",
        "Vocal",
        "Jazz+Funk",
        "Fusion",
        "Trance",
        "Classical",
        "Instrumental",
        "Acid",
        "House",
        "Game",
        "Sound Clip",
        "Gospel",
        "Noise",
        "AlternRock",
        "Bass",
        "Soul",
        "Punk",
        "Space",
        "Meditative",
        "Instrumental Pop",
        "Instrumental Rock",
        "Ethnic",
        "Gothic",
        "Darkwave",
        "Techno-Industrial",
        "Electronic",
        "Pop-Folk",
        "Eurodance",
        "Dream",
        "Southern Rock",
        "Comedy",
        "Cult",
        "Gangsta",
        "Top 40",
        "Christian Rap",
        "Pop/Funk",
        "Jungle",
        "Native American",
        "Cabaret",
        "New Wave",
        "Psychadelic",
        "Rave",
        "Showtunes",
        "Trailer",
        "Lo-Fi",
        "Tribal",
        "Acid Punk",
        "Acid Jazz",
        "Polka",
        "Retro",
        "Musical",
        "Rock & Roll",
        "Hard Rock",
        // 80..147: the Winamp extensions.
        "Folk",
        "Folk-Rock",
        "National Folk",
        "Swing",
        "Fast Fusion",
        "Bebob",
        "Latin",
        "Revival",
        "Celtic",
        "Bluegrass",
        "Avantgarde",
        "Gothic Rock",
        "Progessive Rock",
        "Psychedelic Rock",
        "Symphonic Rock",
        "Slow Rock",
        "Big Band",
        "Chorus",
        "Easy Listening",
        "Acoustic",
        "Humour",
        "Speech",
        "Chanson",
        "Opera",
        "Chamber Music",
        "Sonata",
        "Symphony",
        "Booty Bass",
        "Primus",
        "Porn Groove",
        "Satire",
        "Slow Jam",
        "Club",
        "Tango",
        "Samba",
        "Folklore",
        "Ballad",
        "Power Ballad",
        "Rhythmic Soul",
        "Freestyle",
        "Duet",
        "Punk Rock",
        "Drum Solo",
        "A capella",
        "Euro-House",
        "Dance Hall",
        "Goa",
        "Drum & Bass",
        "Club-House",
        "Hardcore",
        "Terror",
        "Indie",
        "BritPop",
        "Negerpunk",
        "Polsk Punk",
        "Beat",
        "Christian Gangsta Rap",
        "Heavy Metal",
        "Black Metal",
        "Crossover",
        "Contemporary Christian",
        "Christian Rock",
        "Merengue",
        "Salsa",
        "Trash Metal",
        "Anime",
        "JPop",
        "Synthpop",
    };
    return names;
}

namespace {

bool AllDigits(QStringView text)
{
    // At most six digits keeps toInt within int range; an empty text is not a number.
    if (text.isEmpty() || text.size() > 6)
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString NameOfNumber(QStringView digits)
{
    const int number = digits.toInt();
    const QStringList &names = GenreNames();
    // A number past the list's end gives an empty text rather than the raw digits.
    return number >= 0 && number < names.size() ? names.at(number) : QString();
}

} // namespace

QString GenreFromText(const QString &stored)
{
    const QString text = stored.trimmed();
    // A bare number is a genre code: "17" gives "Rock".
    if (AllDigits(text))
        return NameOfNumber(text);
    // A doubled opening parenthesis escapes a literal one: "((Live)" gives "(Live)".
    if (text.startsWith(u"(("))
        return text.mid(1);
    if (text.startsWith(u'(')) {
        const qsizetype close = text.indexOf(u')');
        // close > 1 requires at least one digit between the parentheses, so "()" falls through
        // unchanged.
        if (close > 1 && AllDigits(QStringView(text).mid(1, close - 1))) {
            const QString refinement = text.mid(close + 1).trimmed();
            // "(17)" or "(17)(18)" give the name of the first code, "Rock"; "(17)Rock and Roll"
            // gives its refinement text "Rock and Roll".
            if (refinement.isEmpty() || refinement.startsWith(u'('))
                return NameOfNumber(QStringView(text).mid(1, close - 1));
            return refinement;
        }
    }
    // Any other text, including a malformed parenthesis, is taken as the name itself.
    return text;
}

int GenreIndex(const QString &name)
{
    const QString wanted = name.trimmed();
    const QStringList &names = GenreNames();
    // Linear and case-insensitive, after trimming; the first matching position wins, and no match
    // gives -1.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
