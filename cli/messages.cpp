/*
 * Puts the message codes, findings and outcomes of the libraries into the English sentences the
 * commands show. Nothing is printed here: each function returns its text, and the caller decides
 * where it goes. An empty string, or an empty list of warnings, means there is nothing to say.
 * Codes that carry figures take them from the message line by position, so the order in which they
 * were stored there matters.
 */
#include "messages.h"

#include "cli_support.h"

#include <filesystem>
#include <vector>

namespace Cli {

namespace {

// "7B00.bmp, 7B01.bmp, ..." for the first five files of a list, by their names alone
// (the folder leads the message).
std::string FirstNames(const std::vector<std::filesystem::path>& files) {
    constexpr std::size_t Shown = 5;
    std::string names;
    for (std::size_t k = 0; k < files.size() && k < Shown; ++k) {
        names += (k == 0 ? "" : ", ") + ShownName(files[k].filename());
    }
    // Exactly five files are listed in full; from the sixth on, the dots stand for the rest.
    if (files.size() > Shown) {
        names += ", ...";
    }
    return names;
}

std::string FileCount(std::size_t count) {
    return count == 1 ? "1 tile file" : std::to_string(count) + " tile files";
}

} // namespace

// Words one line of the import report. Where a message has values, ValuesText formats them and the
// label names them in the same order; codes without a case here give an empty string.
std::string ImportReportText(const TexGlobals::MessageLine& line) {
    using TexGlobals::Message;
    const std::string value = TexGlobals::ValuesText(line);
    switch (line.message) {
    case Message::BitmapSignature:
        return "Signature: BM";
    case Message::BitmapNoSignature:
        return "Signature: not BM";
    case Message::BitmapPixelOffset:
        return "Pixel data offset (low half): " + value;
    case Message::BitmapInfoHeaderSize:
        return "Info header size: " + value;
    case Message::BitmapSize:
        return "Width, height: " + value;
    case Message::BitmapBitsPerPixel:
        return "Bits per pixel: " + value;
    case Message::BitmapCompression:
        return "Compression: " + value;
    case Message::BitmapTopDown:
        return "The bitmap stores its rows from the top down (height -256); save it with the rows "
               "from the bottom up, as most editors do by default.";
    case Message::BitmapTooShort:
        // The first number is the size found, the second the size needed.
        return "The file is too short: it holds " + std::to_string(line.numbers.at(0)) +
               " bytes, but its colour table and 65,536 pixels need " + std::to_string(line.numbers.at(1)) +
               ".";
    default:
        // The refusal's closing sentences; the error line says the same.
        return {};
    }
}

std::string PictureMessageText(const TexGlobals::MessageLine& line) {
    using TexGlobals::Message;
    // Called only inside the cases that show figures, so a message without numbers never has them
    // looked up.
    const auto number = [&line](std::size_t k) { return std::to_string(line.numbers.at(k)); };
    // Keeps the brackets in the two "damaged" texts from standing empty when the message has no
    // reason.
    const std::string reason = line.text.empty() ? "unknown error" : line.text;
    const std::string indexedHint = "save it with an indexed palette of at most 256 colours";
    switch (line.message) {
    case Message::PngPicture:
        return "PNG picture: " + number(0) + " x " + number(1);
    case Message::GifPicture:
        return "GIF picture: " + number(0) + " x " + number(1);
    case Message::PictureBitsPerIndex:
        return number(0) + " bits per pixel";
    case Message::PictureInterlaced:
        return "interlaced";
    case Message::PictureColours:
        return number(0) + " colours";
    case Message::PngDamaged:
        return "a damaged PNG file (" + reason + ")";
    case Message::GifDamaged:
        return "a damaged GIF file (" + reason + ")";
    case Message::PictureNoMemory:
        return "not enough memory to decode the picture";
    case Message::PictureGreyscale:
        return "a greyscale PNG: " + indexedHint;
    case Message::PictureTruecolour:
        return "a truecolour PNG: " + indexedHint;
    case Message::PictureWrongSize:
        return "the picture is " + number(0) + " x " + number(1) + " pixels; a texture is 256 x 256";
    // Four numbers in the order width, height, left, top: 128, 64, 10, 20 reads "128 x 64 pixels
    // at 10, 20".
    case Message::GifFrameMisplaced:
        return "the first frame is " + number(0) + " x " + number(1) + " pixels at " + number(2) + ", " +
               number(3) + "; a texture is 256 x 256 at 0, 0";
    case Message::GifNoColourTable:
        return "a GIF file without a colour table";
    case Message::GifNoPicture:
        return "a GIF file without a picture";
    case Message::GifFurtherFrames:
        return "the GIF file holds more than one frame; only the first is taken";
    default:
        return {};
    }
}

std::string AppendRefusalText(TexGlobals::Message refusal) {
    switch (refusal) {
    case TexGlobals::Message::None:
        return {};
    case TexGlobals::Message::NameTooShort:
        return "the texture name needs at least 2 characters";
    // Every refusal other than the two above is worded as a short owner. A new kind of refusal
    // needs its own case, or it would be reported as an owner problem.
    default:
        return "the owner needs at least 2 characters";
    }
}

// The phrases start with a verb because FindingLines puts the island's path and a colon before
// them. There is no default case, so compilers that check enum switches can point out a finding
// without a text.
std::string UpgradeFindingText(TexArchive::UpgradeFinding finding) {
    switch (finding) {
    case TexArchive::UpgradeFinding::Moved:
        return "holds tiles of textures that version 2 moves to new IDs";
    case TexArchive::UpgradeFinding::Cleared:
        return "holds the tile value 52685 (CDCD), which version 2 sets to 0";
    }
    return {};
}

// The palette number matters only for the grey outcome; the others ignore it.
std::string ExportOutcomeWarning(Imaging::ExportOutcome outcome, const std::string& idText, int palette) {
    switch (outcome) {
    case Imaging::ExportOutcome::Written:
        return {};
    case Imaging::ExportOutcome::WrittenGrey:
        return "texture " + idText + ": palette " + std::to_string(palette) +
               " is missing; its files were written with a grey palette";
    case Imaging::ExportOutcome::NoTexture:
        // Every row comes from the registry just read, so this cannot happen; say so if it does.
        return "texture " + idText + " not found; nothing written for it";
    }
    return {};
}

// Words the refusal of a tile folder from which nothing could be loaded. As soon as one tile file
// was loaded the result is empty, and the files that failed are left to TileCheckWarnings.
std::string TileFolderRefusal(const IslandViews::TileCheckReport& check) {
    const std::size_t missing = check.missingFiles.size();
    const std::size_t unreadable = check.unreadableFiles.size();
    // An island that needs no tile file also has loaded at 0, but nothing is missing or unreadable
    // then, so the folder is not refused.
    if (check.loaded > 0 || missing + unreadable == 0) {
        return {};
    }
    if (unreadable == 0) {
        return "holds none of the tile files this island needs (" + std::to_string(missing) +
               " missing: " + FirstNames(check.missingFiles) + ")";
    }
    // With both kinds of failure, only the unreadable files are named and the missing ones just
    // counted: "3 missing, 2 unreadable: " is followed by the names of those two.
    return "holds no readable tile file for this island (" + std::to_string(missing) + " missing, " +
           std::to_string(unreadable) + " unreadable: " + FirstNames(check.unreadableFiles) + ")";
}

// The three checks are independent, so one report can give up to three warnings, in this order:
// missing, unreadable, both formats.
std::vector<std::string> TileCheckWarnings(const IslandViews::TileCheckReport& check) {
    std::vector<std::string> warnings;
    if (!check.missingFiles.empty()) {
        warnings.push_back(FileCount(check.missingFiles.size()) + " missing (" +
                           FirstNames(check.missingFiles) + "); their tiles stay white");
    }
    if (!check.unreadableFiles.empty()) {
        warnings.push_back(FileCount(check.unreadableFiles.size()) + " unreadable (" +
                           FirstNames(check.unreadableFiles) + "); their tiles stay white");
    }
    if (check.bothFormats > 0) {
        warnings.push_back(std::to_string(check.bothFormats) +
                           " tiles have both a BMP and a PNG file; the BMP was used");
    }
    return warnings;
}

} // namespace Cli
