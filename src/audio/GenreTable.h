#pragma once

#include <QString>
#include <QStringList>

// The ID3v1 genre table with the Winamp extensions: 148 names, index 0..147,
// spelled exactly as the table has always spelled them ("Psychadelic",
// "Bebob", "Progessive Rock", "Trash Metal", "A capella"). The genre choosers
// of the windows and the audio binding share this one list.
const QStringList &GenreNames();

// The genre a tag text stands for, as a name: "17", "(17)" and "(17)Rock"
// give "Rock"; "(4)Eurodisco" gives the refinement "Eurodisco"; "((text)" is
// the escaped text "(text)"; any other text is returned trimmed. A number
// outside the table gives an empty text.
QString GenreFromText(const QString &stored);

// Index of a genre name in the table (letter case ignored), -1 when absent.
int GenreIndex(const QString &name);
