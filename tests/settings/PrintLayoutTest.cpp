/*
 * Checks the print column layout: PrintColumns yields columns 0, 1, 2, 5, 6 and 7, and only column
 * 1 has a header, made by joining the two arguments with " - ", even when both are empty.
 */
#include "settings/PrintLayout.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PrintLayoutTest, TheTitleColumnCarriesArtistAndAlbum)
{
    const auto columns = PrintColumns("Wykonawca", "Płyta");
    std::vector<int> numbers;
    for (const auto &column : columns) {
        numbers.push_back(column.Column);
        if (column.Column != 1) {
            EXPECT_EQ(column.Header, QString());
        }
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 5, 6, 7}));
    EXPECT_EQ(columns[1].Header, QString::fromUtf8("Wykonawca - Płyta"));
    EXPECT_EQ(PrintColumns({}, {})[1].Header, " - ");
}
