// The conversions between file names (bytes) and the window's text.
#include "app/paths/qt_path_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <utility>

namespace {

// Takes the bytes of file names through ArgumentText() and expects LocalPath() to give the same
// bytes back, even where they are not valid UTF-8. The text for display is a separate form that
// loses information: ShownText() puts one U+FFFD for each undecodable byte, so the cut pair E2 82
// shows as two.
TEST(PathText, ArgumentsTurnBackIntoTheirBytesAndShowUndecodableBytesAsReplacements) {
    const std::pair<std::string, QString> cases[] = {
        {"plain/a.scp", QStringLiteral("plain/a.scp")},
        {"Pr\xC3\xA4rie", QStringLiteral("Pr\u00E4rie")},
        {"Insel\xE9.scp", QStringLiteral("Insel\uFFFD.scp")},
        {"\xF0\x9F\x8F\x9D x", QString::fromUtf8("\xF0\x9F\x8F\x9D x")},
        {"\xC0\xAF overlong", QStringLiteral("\uFFFD\uFFFD overlong")},
        {"\xED\xA0\x80 surrogate", QStringLiteral("\uFFFD\uFFFD\uFFFD surrogate")},
        {"cut \xE2\x82", QStringLiteral("cut \uFFFD\uFFFD")},
    };
    for (const auto& [bytes, shown] : cases) {
        // Names the failing case, since all of them share the checks below.
        SCOPED_TRACE(bytes);
        const QString argument = QtPathText::ArgumentText(bytes.c_str());
        // The argument text must carry a bad byte in a form that can be undone: E9 comes back as
        // E9, not as a replacement character.
        EXPECT_EQ(QtPathText::LocalPath(argument).native(), bytes);
        EXPECT_EQ(QtPathText::ShownText(argument), shown);
        // Shown text of a path: one U+FFFD per bad sequence is enough there.
        EXPECT_EQ(QtPathText::LocalPath(QtPathText::ShownPath(bytes)).native() == bytes,
                  !QtPathText::ShownPath(bytes).contains(QChar::ReplacementCharacter));
    }
}

} // namespace
