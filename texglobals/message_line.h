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
    // The report of a PNG or GIF import: the picture as its file describes it.
    PngPicture,          // numbers: width, height (0, 0 when the header could not be read)
    GifPicture,          // numbers: width, height
    PictureBitsPerIndex, // numbers: bits per colour index in the file
    PictureInterlaced,   // the rows are stored interlaced
    PictureColours,      // numbers: the entries of the file's colour table
    // Why a PNG or GIF cannot be a texture; the last line of a refused picture's report.
    PngDamaged,        // text: the decoder's reason, in its library's words
    GifDamaged,        // text: the decoder's reason, in its library's words
    PictureNoMemory,   // the decoder had not the memory for one picture
    PictureGreyscale,  // a greyscale PNG
    PictureTruecolour, // a truecolour PNG
    PictureWrongSize,  // numbers: width, height
    GifFrameMisplaced, // numbers: the first frame's width, height, left, top
    GifNoColourTable,
    GifNoPicture,
    // A PNG or GIF taken all the same.
    GifFurtherFrames, // the GIF holds more than one frame: only the first is taken
    // Why a palette file cannot be read.
    PaletteFileEmpty,
    PaletteFileUnknown,    // no GIMP or JASC header, and not the 768 bytes of an ACT
    PaletteJascNoVersion,  // a JASC palette without its version line 0100
    PaletteJascBadCount,   // a JASC palette whose count is not a number from 0 to 256
    PaletteJascShort,      // numbers: the JASC count, the colours the file holds
    PaletteLineNoColour,   // numbers: the line (from 1) that is no colour of three values 0 to 255
    PaletteTooManyColours, // more than 256 colours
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
