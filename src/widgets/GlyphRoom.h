#pragma once

#include <QFont>

class QApplication;
class QLabel;

// Room for the whole glyphs of a label's text. Some fonts draw beyond their
// own ascent and descent: the accents of capitals ("Ś", "Ż", "Ó") above, the
// descenders and ogoneks ("ą", "g", "Ę") below; Tahoma (fonts-wine) by up to
// three pixels. A label as high as its font's line cuts those parts off
// ("Sredni" for "Średni"). A label given room keeps margins above and below
// its text for what its font draws beyond the line.

// Pixels the font draws above its ascent and below its descent, for the
// capitals and small letters of Polish and the Latin alphabets near it.
struct TGlyphOvershoot {
    int Top = 0;
    int Bottom = 0;
};
TGlyphOvershoot GlyphOvershoot(const QFont &font);

// Gives the label margins for its font's overshoot (again when called after
// a font change; the label's own margins stay). A label of a fixed size (a
// picture's place) is left as it is.
void GiveGlyphRoom(QLabel *label);

// Gives every label of the program its room as it is polished and whenever
// its font changes.
void InstallGlyphRoom(QApplication &application);
