/*
 * Carries file names between bytes and QString, hiding undecodable bytes in lone surrogates on the
 * way in and restoring them on the way out. ArgumentText and LocalPath are the two halves of that
 * round trip; ShownPath and ShownText are for display, and their replacement characters can't be
 * turned back.
 */
#include "qt_path_text.h"

#include "platform/path_text.h"
#include "texglobals/text_encoding.h"

#include <string>

namespace QtPathText {

QString ShownPath(const std::filesystem::path& path) {
    return QString::fromStdString(Platform::DisplayText(path));
}

QString ShownText(const QString& text) {
    QString shown = text;
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const QChar c = shown[k];
        const bool paired = c.isHighSurrogate() && k + 1 < shown.size() && shown[k + 1].isLowSurrogate();
        if (paired) {
            // Steps over the low half, which would otherwise look like a lone surrogate in the
            // next round.
            ++k;
        } else if (c.isSurrogate()) {
            shown[k] = QChar::ReplacementCharacter;
        }
    }
    return shown;
}

QString ArgumentText(const char* argument) {
    const std::string bytes = Platform::ArgumentPath(argument).native();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t k = 0; k < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = TexGlobals::Utf8SequenceAt(bytes, k, code);
        if (length == 0) {
            // Byte 0xE9 becomes U+DCE9. Without the uint8_t cast, a signed char would give 0xDBE9,
            // a high surrogate that LocalPath doesn't turn back.
            text += QChar(static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(bytes[k])));
            ++k;
            continue;
        }
        text += QString::fromUcs4(&code, 1);
        k += length;
    }
    return text;
}

std::filesystem::path LocalPath(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        // Pairs go first: their low half may lie in the escape range tested next.
        if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            bytes += QString(text.constData() + k, 2).toStdString();
            ++k;
        } else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
            bytes += static_cast<char>(c.unicode() - 0xDC00);
        } else if (c.isSurrogate()) {
            bytes += "\xEF\xBF\xBD";
        } else {
            bytes += QString(c).toStdString();
        }
    }
    return std::filesystem::path(std::move(bytes));
}

} // namespace QtPathText
