/*
 * Formats a message's values without looking at which message it is.
 */
#include "message_line.h"

namespace TexGlobals {

std::string ValuesText(const MessageLine& line) {
    std::string text;
    for (std::size_t k = 0; k < line.numbers.size(); ++k) {
        if (k > 0) {
            text += ", ";
        }
        text += std::to_string(line.numbers[k]);
    }
    // No separator goes in between: 5 and "a" give "5a".
    return text + line.text;
}

} // namespace TexGlobals
