#pragma once
// The one JSON printer of quarnite-cli. Values are built as nlohmann::json (keys sorted,
// as every object the commands print has them) or nlohmann::ordered_json (keys in the
// order they were added) and printed in the command line's layout: four spaces a level,
// "key": value, an empty list as "[", a line break and the closing bracket at its level.
//
// Strings hold bytes. UTF-8 is written as it is, '"', '\\' and the controls below 0x20
// escaped (\b \f \n \r \t, the others \u00hh); each byte that is not part of strict UTF-8
// is written as the lone surrogate "\udchh", so a surrogate-escape decoder gives the bytes
// of a file name back. The library's own dump refuses such bytes, hence this printer.
// A number that is not finite is written as null.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Cli {

// How a string's controls are escaped: the short forms (\n) where JSON has them, or each
// as \u00hh together with 0x7F, as find-texture's cell lines have always written them.
enum class JsonControls { Short, Unicode };

// Appends bytes as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view bytes, JsonControls controls = JsonControls::Short);
// Appends value as it stands at nesting depth indent: no indentation before it and no line
// break after it; the lines inside are indented for that depth.
void AppendJson(std::string& out, const nlohmann::json& value, int indent = 0);
void AppendJson(std::string& out, const nlohmann::ordered_json& value, int indent = 0);
// A whole document: the value at depth 0 and a line break.
std::string JsonDocument(const nlohmann::json& value);
std::string JsonDocument(const nlohmann::ordered_json& value);

} // namespace Cli
