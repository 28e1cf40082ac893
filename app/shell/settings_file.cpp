#include "app/shell/settings_file.h"

#include "texglobals/file_buffers.h"
#include "platform/io_error.h"
#include "platform/readable_file.h"
#include "texglobals/text_encoding.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace TexGlobals {

using Platform::IoError;
using Platform::ReadableFile;


namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// ASCII letters without regard to case; the names compared are all ASCII.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[k]) != lower(b[k])) {
            return false;
        }
    }
    return true;
}

} // namespace

void SettingsParser::Take(std::string_view raw) {
    if (raw.size() > LongestSettingsLine) {
        return;
    }
    const std::string_view line = Trimmed(raw);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        inPaths_ = SameName(Trimmed(line.substr(1, line.size() - 2)), "PGM-PATHS");
        return;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0 || !inPaths_) {
        return;
    }
    const std::string_view key = Trimmed(line.substr(0, eq));
    const std::string value(line.substr(eq + 1));
    if (SameName(key, "Felder")) {
        paths_.felder = value;
    } else if (SameName(key, "Islands")) {
        paths_.islands = value;
    } else if (SameName(key, "Palettes")) {
        paths_.palettes = value;
    } else if (SameName(key, "Textures")) {
        paths_.textures = value;
    }
}

SettingsPaths ParseSettings(const std::vector<std::string>& lines) {
    SettingsParser parser;
    for (const std::string& line : lines) {
        parser.Take(line);
    }
    return parser.Paths();
}

namespace {

// Where the next CR or LF lies in data[from, size), or size.
std::size_t LineEndAt(const uint8_t* data, std::size_t from, std::size_t size) {
    const void* lf = std::memchr(data + from, '\n', size - from);
    const std::size_t lfAt = lf != nullptr ? static_cast<std::size_t>(static_cast<const uint8_t*>(lf) - data) : size;
    const void* cr = std::memchr(data + from, '\r', lfAt - from);
    return cr != nullptr ? static_cast<std::size_t>(static_cast<const uint8_t*>(cr) - data) : lfAt;
}

// Splits bytes read block by block into lines without ever holding more than one line
// of at most `longest` bytes. A UTF-16 file (by its byte-order mark) is split on 16-bit
// code units; each of its lines is converted with the mark in front.
class LineSplitter {
  public:
    LineSplitter(const TextLineSink& take, std::size_t longest, bool keepBytes)
        : take_(take), longest_(longest), keepBytes_(keepBytes) {}

    // False once the sink wants no more.
    bool Feed(const uint8_t* data, std::size_t size) {
        std::size_t k = 0;
        while (k < size && going_) {
            if (!started_) {
                Start(data[k++]);
                continue;
            }
            if (unitBytes_ == 1) {
                // A run of ordinary bytes goes into the line in one piece, found by a byte
                // search, so a line far over the cap is skipped at the speed of memchr.
                const std::size_t end = LineEndAt(data, k, size);
                if (end > k) {
                    afterCr_ = false;
                    Append(data + k, end - k);
                    k = end;
                } else {
                    Unit(data[k], data + k, 1);
                    ++k;
                }
                continue;
            }
            pair_[pairFill_++] = data[k++];
            if (pairFill_ == 2) {
                pairFill_ = 0;
                const auto unit = static_cast<uint16_t>(bigEndian_ ? (pair_[0] << 8) | pair_[1]
                                                                   : (pair_[1] << 8) | pair_[0]);
                Unit(unit, pair_, 2);
            }
        }
        return going_;
    }

    void Finish() {
        if (!started_ && first_ >= 0) {
            // A one-byte file.
            const auto byte = static_cast<uint8_t>(first_);
            unitBytes_ = 1;
            started_ = true;
            Unit(byte, &byte, 1);
        }
        if (pairFill_ == 1) {
            Append(pair_, 1); // an odd last byte: the conversion shows it as U+FFFD
        }
        if (open_ && going_) {
            Emit();
        }
    }

  private:
    // The first two bytes decide how the file is split.
    void Start(uint8_t byte) {
        if (first_ < 0) {
            first_ = byte;
            return;
        }
        started_ = true;
        const auto b0 = static_cast<uint8_t>(first_);
        if ((b0 == 0xFF && byte == 0xFE) || (b0 == 0xFE && byte == 0xFF)) {
            unitBytes_ = 2;
            bigEndian_ = b0 == 0xFE;
            mark_ = {static_cast<char>(b0), static_cast<char>(byte)};
            return;
        }
        unitBytes_ = 1;
        Unit(b0, &b0, 1);
        if (going_) {
            Unit(byte, &byte, 1);
        }
    }

    void Unit(uint16_t unit, const uint8_t* bytes, std::size_t size) {
        if (unit == '\n' && afterCr_) {
            afterCr_ = false;
            return; // the second half of CR LF
        }
        afterCr_ = unit == '\r';
        if (unit == '\r' || unit == '\n') {
            Emit();
            return;
        }
        Append(bytes, size);
    }

    void Append(const uint8_t* bytes, std::size_t size) {
        open_ = true;
        if (tooLong_) {
            return;
        }
        if (line_.size() + size > longest_) {
            tooLong_ = true;
            line_.clear();
            line_.shrink_to_fit();
            if (unitBytes_ == 2) {
                // A UTF-16 line is split unit by unit, far slower than a byte search: the
                // reader stops at a line over the cap instead of walking to its end.
                open_ = false;
                take_(std::string(), true);
                going_ = false;
            }
            return;
        }
        line_.append(reinterpret_cast<const char*>(bytes), size);
    }

    void Emit() {
        std::string text;
        if (!tooLong_) {
            text = unitBytes_ == 1 && keepBytes_ ? line_ : GuessLineToUtf8(unitBytes_ == 2 ? mark_ + line_ : line_);
        }
        going_ = take_(std::move(text), tooLong_);
        line_.clear();
        tooLong_ = false;
        open_ = false;
    }

    const TextLineSink& take_;
    std::size_t longest_;
    bool keepBytes_;
    int first_ = -1;
    bool started_ = false;
    std::size_t unitBytes_ = 1;
    bool bigEndian_ = false;
    std::string mark_;
    uint8_t pair_[2] = {0, 0};
    std::size_t pairFill_ = 0;
    std::string line_;
    bool tooLong_ = false;
    bool afterCr_ = false;
    bool open_ = false; // a line has begun since the last end
    bool going_ = true;
};

} // namespace

void ForEachTextLine(const std::string& fileName, const TextLineSink& take, std::size_t longestLine,
                     bool keepBytes) {
    const ReadableFile file(fileName);
    LineSplitter splitter(take, longestLine, keepBytes);
    std::vector<uint8_t> block(1024 * 1024);
    for (;;) {
        const std::size_t got = file.ReadSome(block.data(), block.size());
        if (got == 0 || !splitter.Feed(block.data(), got)) {
            break;
        }
    }
    splitter.Finish();
}

std::vector<std::string> ReadTextFileLines(const std::string& fileName, std::size_t maxLines,
                                           std::size_t maxBytes) {
    std::vector<std::string> lines;
    if (maxLines == 0) {
        return lines;
    }
    std::size_t bytes = 0;
    ForEachTextLine(fileName, [&lines, &bytes, maxLines, maxBytes](std::string&& line, bool) {
        bytes += line.size();
        lines.push_back(std::move(line));
        return lines.size() < maxLines && bytes < maxBytes;
    });
    return lines;
}

SettingsPaths ReadSettingsFile(const std::string& fileName) {
    SettingsParser parser;
    std::size_t lines = 0;
    ForEachTextLine(fileName, [&parser, &lines](std::string&& line, bool tooLong) {
        if (!tooLong) {
            parser.Take(line);
        }
        return ++lines < MostTextLines;
    }, LongestSettingsLine, true);
    return parser.Paths();
}

} // namespace TexGlobals
