// The JSON layout that scripts read: numbers in their shortest form that reads back, names
// whose bytes are not UTF-8 kept whole, and empty lists and objects at their level.
#include "json_printer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Checks the JSON printer's exact text, since parsing would hide the differences that matter here.
// Printed covers single values, while the string and document tests call AppendJsonString,
// AppendJson and JsonDocument directly. The append functions add to a string the caller owns;
// JsonDocument returns a whole text with a final line break.
std::string Printed(const nlohmann::json& value) {
    std::string out;
    Cli::AppendJson(out, value);
    return out;
}

// At equal length the decimal form wins: 0.00015 and 1.5e-04 both take 7 characters. 1e-05 takes 5
// against 7 for 0.00001, so there the exponent form is printed. Values that JSON cannot express,
// such as NaN, become null.
TEST(JsonPrinter, NumbersTakeTheShorterOfTheDecimalAndTheExponentForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {100000.0, "100000"}, // whole numbers up to 2^53 in all their digits
        {9e15, "9000000000000000"},
        {1e16, "1e+16"},
        {6.848856873885541e20, "684885687388554100000"}, // decimal where it is no longer
        {2.5e20, "2.5e+20"},
        {1.5e-4, "0.00015"},
        {1e-5, "1e-05"},
        {1.5e-300, "1.5e-300"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {-12.25, "-12.25"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Printed(c.value), c.text) << c.value;
    }
    // Integers must not pass through a double, which has 53 bits of precision and would round this
    // value up to 18446744073709551616.
    EXPECT_EQ(Printed(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(Printed(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

TEST(JsonPrinter, StringsKeepTheirBytes) {
    const struct {
        std::string bytes;
        Cli::JsonControls controls;
        const char* text;
    } cases[] = {
        {"K\xE9l\xFF.scp", Cli::JsonControls::Short, R"("K\udce9l\udcff.scp")"},
        {"M\xC3\xBChle \xF0\x9F\x8C\xB4", Cli::JsonControls::Short, "\"M\xC3\xBChle \xF0\x9F\x8C\xB4\""},
        {"\xED\xA0\x80", Cli::JsonControls::Short, R"("\udced\udca0\udc80")"}, // an encoded surrogate
        {"q\"b\\\n\t\x01\x7F", Cli::JsonControls::Short, "\"q\\\"b\\\\\\n\\t\\u0001\x7F\""},
        {"\n\x7F", Cli::JsonControls::Unicode, R"("\u000a\u007f")"},
    };
    for (const auto& c : cases) {
        std::string out;
        Cli::AppendJsonString(out, c.bytes, c.controls);
        EXPECT_EQ(out, c.text);
    }
}

TEST(JsonPrinter, DocumentsKeepTheirLayout) {
    // "b" is given first but printed last, because nlohmann::json keeps its keys sorted.
    const nlohmann::json value{{"b", nlohmann::json::array()},
                               {"a", {{"x", nlohmann::json::object()}, {"y", {1, nullptr, true}}}}};
    EXPECT_EQ(Cli::JsonDocument(value), "{\n"
                                        "    \"a\": {\n"
                                        "        \"x\": {\n"
                                        "        },\n"
                                        "        \"y\": [\n"
                                        "            1,\n"
                                        "            null,\n"
                                        "            true\n"
                                        "        ]\n"
                                        "    },\n"
                                        "    \"b\": [\n"
                                        "    ]\n"
                                        "}\n");
    // ordered_json keeps the order of insertion, so "z" stays ahead of "a".
    const nlohmann::ordered_json ordered{{"z", 1}, {"a", "x"}};
    EXPECT_EQ(Cli::JsonDocument(ordered), "{\n    \"z\": 1,\n    \"a\": \"x\"\n}\n");
    std::string nested = "[";
    // At level 2 the key is indented by 3 * 4 = 12 spaces and the closing brace by 8. The opening
    // brace follows the text already there, and no line break is added at the end.
    Cli::AppendJson(nested, nlohmann::json{{"k", 2}}, 2);
    EXPECT_EQ(nested, "[{\n            \"k\": 2\n        }");
}

} // namespace
