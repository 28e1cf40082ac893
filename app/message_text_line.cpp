/*
 * Turns a library message into the number of the text line that words it, through one switch over
 * the enumeration. Most numbers are written out here, and two come from TextLine. No state is
 * kept, so a message gives the same line on each call.
 */
#include "message_text_line.h"

#include "text_lines.h"

int MessageTextLine(TexGlobals::Message message) {
    using TexGlobals::Message;
    switch (message) {
    case Message::None:
        break;
    case Message::NameTooShort:
        return 201;
    case Message::OwnerTooShort:
        return 227;
    case Message::ArchiveAtVersion2:
        return 256;
    case Message::ArchiveAtVersion1:
        return 255;
    case Message::IslandCheckStarts:
        return 222;
    case Message::IslandTilesMove:
        return 225;
    case Message::IslandValueCleared:
        return 224;
    case Message::IslandCheckEnds:
        return 226;
    case Message::BitmapSignature:
        return 204;
    case Message::BitmapNoSignature:
        return 205;
    case Message::BitmapPixelOffset:
        return 206;
    case Message::BitmapInfoHeaderSize:
        return 207;
    case Message::BitmapSize:
        return 208;
    case Message::BitmapBitsPerPixel:
        return 209;
    case Message::BitmapCompression:
        return 210;
    case Message::BitmapRefused:
        return 211;
    case Message::BitmapRefusedSize:
        return 212;
    case Message::BitmapRefusedFormat:
        return 213;
    case Message::BitmapTopDown:
        return TextLine::BitmapTopDown;
    case Message::BitmapTooShort:
        return TextLine::BitmapTooShort;
    case Message::BitmapNewPalette:
        return 214;
    // The numbers don't follow the order of the cases (167, then 165 and 166), so each case needs
    // its own.
    case Message::GroupZero:
        return 167;
    case Message::GroupInArchive:
        return 165;
    case Message::GroupNotInArchive:
        return 166;
    }
    // Reached by None and by a value without a case: 0 means no line.
    return 0;
}
