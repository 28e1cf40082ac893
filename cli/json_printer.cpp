/*
 * Turns nlohmann JSON values into text by walking the tree. AppendValue calls itself for each
 * member or element one level deeper, and hands strings to AppendJsonString and floating-point
 * numbers to AppendDouble. The public AppendJson and JsonDocument start that walk at the caller's
 * depth or at 0. The helpers append to one string passed along by reference, so the text is built
 * strictly from front to back.
 */
#include "json_printer.h"

#include "texglobals/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Cli {

namespace {

constexpr char Hex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += Hex[(code >> shift) & 0xF];
    }
}

// A double in its shortest form that reads back the same, in the decimal form unless the
// exponent form ("1.5e+20", two exponent digits or more) is shorter; a whole number
// up to 2^53 always in the decimal form ("100000", never "1e+05"); zero is "0".
void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Negative zero compares equal too, so its sign is dropped.
    if (value == 0) {
        out += '0';
        return;
    }
    // Room enough without a look at result.ec: the shortest form of a double has at most 17
    // digits, plus a sign, a point and an exponent such as e-308.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string_view scientific(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    // The digits without their point: 0.0015 arrives as 1.5e-03 and gives "15", so count is 2 and
    // point is -2.
    std::string digits(mantissa.substr(0, 1));
    if (mantissa.size() > 2) {
        digits += mantissa.substr(2);
    }
    const int count = static_cast<int>(digits.size());
    const int point = exponent + 1; // digits before the decimal point
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    // Both lengths leave out the minus sign, which is written already. For 0.0015 the exponent
    // form takes 2 + 1 + 2 + 2 = 7 characters and the decimal form 2 + 2 + 2 = 6, so the decimal
    // form is used. It also wins a tie: 0.001 and 1e-03 are both 5 long.
    const int exponentLength =
        count + (count > 1 ? 1 : 0) + 2 + std::max(2, static_cast<int>(exponentDigits.size()));
    const int decimalLength = point <= 0 ? 2 - point + count : point >= count ? point : count + 1;
    const bool whole = std::abs(value) <= 9007199254740992.0 && value == std::trunc(value);
    if (!whole && decimalLength > exponentLength) {
        out += digits.front();
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += exponentDigits.size() < 2 ? "0" + exponentDigits : exponentDigits;
    } else if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    }
}

// indent counts nesting levels, not spaces. The template serves both the sorted and the ordered
// JSON type, which differ only in the order their members are visited.
template <typename Json> void AppendValue(std::string& out, const Json& value, int indent) {
    const std::string inner(static_cast<std::size_t>(4 * (indent + 1)), ' ');
    const std::string closing(static_cast<std::size_t>(4 * indent), ' ');
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        out += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += first ? "" : ",\n";
            first = false;
            out += inner;
            AppendJsonString(out, it.key());
            out += ": ";
            AppendValue(out, it.value(), indent + 1);
        }
        out += first ? "" : "\n";
        out += closing + "}";
        break;
    }
    // PrintJson in command_textures.cpp searches the finished document for an empty list in
    // exactly this layout, to put its rows there. If the line break or the closing indentation
    // changes, it no longer finds the place and prints the list empty.
    case nlohmann::json::value_t::array: {
        out += "[\n";
        for (std::size_t k = 0; k < value.size(); ++k) {
            out += inner;
            AppendValue(out, value[k], indent + 1);
            out += k + 1 < value.size() ? ",\n" : "\n";
        }
        out += closing + "]";
        break;
    }
    case nlohmann::json::value_t::string:
        AppendJsonString(out, value.template get_ref<const std::string&>());
        break;
    case nlohmann::json::value_t::boolean:
        out += value.template get<bool>() ? "true" : "false";
        break;
    case nlohmann::json::value_t::number_integer:
        out += std::to_string(value.template get<int64_t>());
        break;
    // Kept apart from the signed case so that values above the int64_t maximum print correctly.
    case nlohmann::json::value_t::number_unsigned:
        out += std::to_string(value.template get<uint64_t>());
        break;
    case nlohmann::json::value_t::number_float:
        AppendDouble(out, value.template get<double>());
        break;
    default: // null, and the kinds the commands never build
        out += "null";
        break;
    }
}

} // namespace

void AppendJsonString(std::string& out, std::string_view bytes, JsonControls controls) {
    out += '"';
    for (std::size_t k = 0; k < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = TexGlobals::Utf8SequenceAt(bytes, k, code);
        if (length == 0) {
            AppendUnicodeEscape(out, 0xDC00u + static_cast<unsigned char>(bytes[k]));
            ++k;
            continue;
        }
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (controls == JsonControls::Unicode && (code < 0x20 || code == 0x7F)) {
            AppendUnicodeEscape(out, static_cast<unsigned>(code));
        } else if (code < 0x20) {
            const std::string_view shortForms = "\bb\ff\nn\rr\tt";
            const std::size_t at = shortForms.find(static_cast<char>(code));
            if (at != std::string_view::npos && at % 2 == 0) {
                out += '\\';
                out += shortForms[at + 1];
            } else {
                AppendUnicodeEscape(out, static_cast<unsigned>(code));
            }
        } else {
            out.append(bytes.substr(k, length));
        }
        k += length;
    }
    out += '"';
}

void AppendJson(std::string& out, const nlohmann::json& value, int indent) {
    AppendValue(out, value, indent);
}

void AppendJson(std::string& out, const nlohmann::ordered_json& value, int indent) {
    AppendValue(out, value, indent);
}

std::string JsonDocument(const nlohmann::json& value) {
    std::string out;
    AppendValue(out, value, 0);
    return out + "\n";
}

std::string JsonDocument(const nlohmann::ordered_json& value) {
    std::string out;
    AppendValue(out, value, 0);
    return out + "\n";
}

} // namespace Cli
