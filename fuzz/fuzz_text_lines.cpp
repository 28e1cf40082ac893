// Feeds arbitrary bytes to the text conversions behind TMainStrings.txt, Buildings.txt
// and Quarnite.ini: the file is split into lines and converted as the window's and the
// command line's text-list readers do it. The window's own reader
// and the settings parsing only add Qt string handling on top of these.
#include "texglobals/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Every line, whatever its bytes, comes out as valid UTF-8 of bounded size.
    std::size_t total = 0;
    for (const std::string& line : TexGlobals::TextFileLines(bytes)) {
        Check(TexGlobals::IsValidUtf8(line));
        total += line.size();
    }
    Check(total <= 3 * size);

    // Valid UTF-8 is shown unchanged; anything else is shown as valid UTF-8.
    const std::string shown = TexGlobals::ToDisplayText(bytes);
    Check(TexGlobals::IsValidUtf8(shown));
    if (TexGlobals::IsValidUtf8(bytes)) {
        Check(shown == bytes);
        if (!StartsWith(bytes, "\xEF\xBB\xBF")) {
            Check(TexGlobals::GuessLineToUtf8(bytes) == bytes);
        }
    }
    Check(TexGlobals::Windows1252ToUtf8(bytes).size() <= 3 * size);

    // Typed text kept as an archive name: never longer than asked, and it reads back as
    // the start of what was typed, in one of its two forms.
    if (TexGlobals::IsValidUtf8(bytes)) {
        const std::size_t maxBytes = size == 0 ? 0 : data[0] % 64;
        const std::string stored = TexGlobals::ToArchiveText(bytes, maxBytes);
        Check(stored.size() <= maxBytes);
        const bool keptUtf8 = StartsWith(bytes, stored);
        const bool keptWindows1252 = StartsWith(bytes, TexGlobals::Windows1252ToUtf8(stored));
        Check(keptUtf8 || keptWindows1252);
    }
    return 0;
}
