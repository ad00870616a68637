#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The cover of an album: a picture file with a fixed name in the album
// folder, and the rules around adding, showing and saving it.
namespace CoverArt {

// The three cover names in the order they are looked for; a later one that
// exists wins over an earlier one.
const QStringList &CoverNames();

// The album's cover file name (one of CoverNames) in folder (ending with
// the separator), or empty when the folder has none.
QString CoverFileName(const QString &folder);
inline QString CoverFile(const QString &folder)
{
    const QString name = CoverFileName(folder);
    return name.isEmpty() ? QString() : folder + name;
}

// The name a chosen picture gets in the album folder: "folder." and the last
// three characters of its name in lower case, "peg" read as "jpg".
QString AddedCoverName(const QString &chosenFile);
// Copies the chosen picture into the folder under that name; never
// overwrites. True when a file was copied.
bool AddCover(const QString &folder, const QString &chosenFile);

// The size label of the cover window: bytes / 1024 with the pattern
// " #,## KB" (no decimals, thousands separated by a non-breaking space, no
// digits below 0.5 KB).
QString SizeText(int64_t bytes);
QString ResolutionText(int width, int height);
QString DepthText(int bits);

// Saving a copy, by the cover's file name: the filter of the save dialog
// (in the "description|mask" form) and the extension appended to whatever
// name the user chose.
struct TSaveRule {
    QString Filter;
    QString Extension;
};
TSaveRule SaveRule(const QString &coverFileName);
inline QString SaveTarget(const QString &chosen, const TSaveRule &rule)
{
    return chosen + rule.Extension;
}
// True when the target is to be written as JPEG data (".jpg", ".jpeg").
bool IsJpegName(const QString &fileName);

// The filter of the add dialog ("description|mask|description|mask").
QString AddFilter();
// A "description|mask|..." filter as the Qt file dialogs take it: one entry
// per pair, the description with the masks in its parentheses separated by
// blanks.
QStringList DialogFilters(const QString &filter);

} // namespace CoverArt
