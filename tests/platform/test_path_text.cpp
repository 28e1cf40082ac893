// Arguments become paths byte for byte; display text is UTF-8 with U+FFFD per stray byte.
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(PathText, ArgumentsKeepTheirBytesAndDisplayReplacesEachStrayOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"Islands/Klein.scp", "Islands/Klein.scp"},
        {"Pr\xC3\xA4rie", "Pr\xC3\xA4rie"},
        {"prog\xFF/x", "prog\xEF\xBF\xBD/x"},
        {"\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // a sequence cut short: each byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // an overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xF0\x9F\x97\xBA", "\xF0\x9F\x97\xBA"},
    };
    for (const auto& [argument, shown] : cases) {
        SCOPED_TRACE(argument);
        const std::filesystem::path path = Platform::ArgumentPath(argument.c_str());
        EXPECT_EQ(path.native(), argument);
        EXPECT_EQ(Platform::DisplayText(path), shown);
    }
}

} // namespace
