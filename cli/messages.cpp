#include "messages.h"

#include "cli_support.h"

#include <filesystem>
#include <vector>

namespace Cli {

namespace {

// "7B00.bmp, 7B01.bmp, ..." for the first five files of a list, by their names alone
// (the folder leads the message).
QString FirstNames(const std::vector<std::filesystem::path>& files) {
    constexpr std::size_t Shown = 5;
    QStringList names;
    for (std::size_t k = 0; k < files.size() && k < Shown; ++k) {
        names.append(ShownName(files[k].filename()));
    }
    if (files.size() > Shown) {
        names.append(QStringLiteral("..."));
    }
    return names.join(QStringLiteral(", "));
}

QString FileCount(std::size_t count) {
    return count == 1 ? QStringLiteral("1 tile file") : QStringLiteral("%1 tile files").arg(count);
}

} // namespace

QString ImportReportText(const TexGlobals::MessageLine& line) {
    using TexGlobals::Message;
    const QString value = QString::fromStdString(TexGlobals::ValuesText(line));
    switch (line.message) {
    case Message::BitmapSignature:
        return QStringLiteral("Signature: BM");
    case Message::BitmapNoSignature:
        return QStringLiteral("Signature: not BM");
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
        return QStringLiteral("The bitmap stores its rows from the top down (height -256); save it with the rows "
                              "from the bottom up, as most editors do by default.");
    case Message::BitmapTooShort:
        return QStringLiteral("The file is too short: it holds %1 bytes, but its colour table and 65,536 pixels "
                              "need %2.")
            .arg(line.numbers.at(0))
            .arg(line.numbers.at(1));
    default:
        // The refusal's closing sentences; the error line says the same.
        return {};
    }
}

QString AppendRefusalText(TexGlobals::Message refusal) {
    switch (refusal) {
    case TexGlobals::Message::None:
        return {};
    case TexGlobals::Message::NameTooShort:
        return QStringLiteral("the texture name needs at least 2 characters");
    default:
        return QStringLiteral("the owner needs at least 2 characters");
    }
}

QString UpgradeFindingText(TexArchive::UpgradeFinding finding) {
    switch (finding) {
    case TexArchive::UpgradeFinding::Moved:
        return QStringLiteral("holds tiles of textures that version 2 moves to new IDs");
    case TexArchive::UpgradeFinding::Cleared:
        return QStringLiteral("holds the tile value 52685 (CDCD), which version 2 sets to 0");
    }
    return {};
}

QString ExportOutcomeWarning(Imaging::ExportOutcome outcome, const std::string& idText, int palette) {
    const QString id = QString::fromStdString(idText);
    switch (outcome) {
    case Imaging::ExportOutcome::Written:
        return {};
    case Imaging::ExportOutcome::WrittenGrey:
        return QStringLiteral("texture %1: palette %2 is missing; its files were written with a grey palette")
            .arg(id)
            .arg(palette);
    case Imaging::ExportOutcome::NoTexture:
        // Every row comes from the registry just read, so this cannot happen; say so if it does.
        return QStringLiteral("texture %1 not found; nothing written for it").arg(id);
    }
    return {};
}

QString TileFolderRefusal(const IslandViews::TileCheckReport& check) {
    const std::size_t missing = check.missingFiles.size();
    const std::size_t unreadable = check.unreadableFiles.size();
    if (check.loaded > 0 || missing + unreadable == 0) {
        return {};
    }
    if (unreadable == 0) {
        return QStringLiteral("holds none of the tile files this island needs (%1 missing: %2)")
            .arg(missing)
            .arg(FirstNames(check.missingFiles));
    }
    return QStringLiteral("holds no readable tile file for this island (%1 missing, %2 unreadable: %3)")
        .arg(missing)
        .arg(unreadable)
        .arg(FirstNames(check.unreadableFiles));
}

QStringList TileCheckWarnings(const IslandViews::TileCheckReport& check) {
    QStringList warnings;
    if (!check.missingFiles.empty()) {
        warnings.append(QStringLiteral("%1 missing (%2); their tiles stay white")
                            .arg(FileCount(check.missingFiles.size()), FirstNames(check.missingFiles)));
    }
    if (!check.unreadableFiles.empty()) {
        warnings.append(QStringLiteral("%1 unreadable (%2); their tiles stay white")
                            .arg(FileCount(check.unreadableFiles.size()), FirstNames(check.unreadableFiles)));
    }
    return warnings;
}

} // namespace Cli
