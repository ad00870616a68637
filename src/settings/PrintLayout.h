#pragma once

#include <QString>
#include <vector>

// The printed track list: which columns of the track grid go on paper and
// the header each carries there. The title column carries the heading
// artist + " - " + album; the others are untitled. Every other column is
// left off the page, whatever the grid shows.
struct TPrintColumn {
    int Column;
    QString Header;
};
std::vector<TPrintColumn> PrintColumns(const QString &artist, const QString &album);

// Lengths of the printout in units of 1/600 inch.
struct TPrintMetrics {
    static constexpr int HeaderHeight = 150;
    static constexpr int RowHeight = 86;
    static constexpr int MarginLeft = 40;
    static constexpr int MarginRight = 40;
    static constexpr int MarginTop = 80;
    static constexpr int MarginBottom = 80;
    static constexpr int UnitsPerInch = 600;
};
