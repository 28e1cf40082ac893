// Comma-separated text of the statistics results.
#include "islandviews/csv_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvText, QuotesOnlyTheCellsThatNeedIt) {
    // The last row ends in a newline too, and an empty cell stays unquoted.
    EXPECT_EQ(IslandViews::CsvText({{"ID", "Total", "1"}, {"0A", "12", "3"}, {"21", "", "0"}}),
              "ID,Total,1\n0A,12,3\n21,,0\n");
    // A comma, quote, line feed or carriage return forces quotes; outer spaces don't.
    EXPECT_EQ(IslandViews::CsvText({{"a,b", "say \"hi\"", "two\nlines", "cr\r", " space "}}),
              "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\", space \n");
    // Without rows there is not even a newline.
    EXPECT_EQ(IslandViews::CsvText({}), "");
}

} // namespace
