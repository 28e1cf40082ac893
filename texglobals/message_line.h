#pragma once
// What the libraries tell the user, as values: a message names one outcome and carries
// its values. The window says a message in its text file's words, quarnite-cli in its
// own; no library hands out a text file's line number or a sentence to be parsed.
#include <cstdint>
#include <string>
#include <vector>

namespace TexGlobals {

enum class Message {
    None,
    // Appending the pending import.
    NameTooShort,  // the texture's name has fewer than 2 characters
    OwnerTooShort, // the owner has fewer than 2 characters
    // Raising the archive's version.
    ArchiveAtVersion2,      // nothing to raise
    ArchiveAtVersion1,      // the first mode asked of an archive already at version 1
    // The upgrade check of an island; text: the island's name (see UpgradeDisplayName).
    IslandCheckStarts,
    IslandTilesMove,    // the island holds tiles of a problem group
    IslandValueCleared, // the island holds the tile value 52685
    IslandCheckEnds,
    // The header report of a bitmap import.
    BitmapSignature,      // the file starts with "BM"
    BitmapNoSignature,    // it does not
    BitmapPixelOffset,    // numbers: the low half of the pixel data offset
    BitmapInfoHeaderSize, // numbers: the information header's size
    BitmapSize,           // numbers: width, height
    BitmapBitsPerPixel,   // numbers: bits per pixel and the compression's low half, as one value
    BitmapCompression,    // numbers: the value read at the compression's high half
    BitmapRefused,        // the three lines that close a refusal, in order
    BitmapRefusedSize,
    BitmapRefusedFormat,
    BitmapTopDown,    // the rows are stored from the top down (height -256)
    BitmapTooShort,   // numbers: the file's length, the length its table and pixels need
    BitmapNewPalette, // numbers: the new palette's ID
    // The status of a group in an island's texture list.
    GroupZero,     // group 0, which no texture has
    GroupInArchive,
    GroupNotInArchive,
};

struct MessageLine {
    Message message = Message::None;
    std::vector<int64_t> numbers; // the message's values, in the order its comment names them
    std::string text;             // a name the message carries (UTF-8), else empty

    friend bool operator==(const MessageLine&, const MessageLine&) = default;
};

// The values as a report writes them behind the message's words: the numbers joined by
// ", ", then the text ("256, 256"; "1078"; an island's name).
std::string ValuesText(const MessageLine& line);

} // namespace TexGlobals
