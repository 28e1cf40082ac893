#include "tile_pictures.h"

#include "texglobals/file_buffers.h"
#include "platform/io_error.h"
#include "platform/readable_file.h"

#include "imaging/picture_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_map>

namespace IslandViews {

namespace {

bool EndsWithPng(const std::filesystem::path& fileName) {
    return fileName.extension() == ".png";
}

// folder, when given, holds the file: it is opened relative to it by its last name, so a
// folder path of any length works.
Imaging::RgbPicture ReadTilePicture(const std::filesystem::path& fileName,
                                    const Platform::ReadableFolder* folder = nullptr) {
    // The name's bytes go to the file system as they are; no text conversion can lose a
    // byte of a folder whose name is not UTF-8. A FIFO or a device is refused by the
    // reader, so nothing blocks.
    std::vector<uint8_t> bytes;
    try {
        const Platform::ReadableFile file =
            folder != nullptr ? Platform::ReadableFile(*folder, fileName.filename())
                              : Platform::ReadableFile(fileName);
        // A tile file is a few kilobytes; anything far larger is no tile.
        constexpr int64_t Largest = 64 << 20;
        if (file.Size() > Largest) {
            return {};
        }
        bytes.resize(static_cast<std::size_t>(file.Size()));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const std::size_t n = file.ReadSome(bytes.data() + got, bytes.size() - got);
            if (n == 0) {
                break;
            }
            got += n;
        }
        bytes.resize(got);
    } catch (const Platform::IoError&) {
        return {};
    }
    // The name decides the decoder: a ".png" file is read as PNG, any other as BMP, and
    // content of the other kind is refused. A tile is a few dozen pixels a side: a header
    // asking for more than 4,096 is no tile.
    return Imaging::DecodePicture(bytes,
                                  EndsWithPng(fileName) ? Imaging::PictureFileFormat::Png
                                                        : Imaging::PictureFileFormat::Bmp,
                                  4096);
}

enum class FileState { Missing, Unreadable, Present };

} // namespace

std::filesystem::path TileFileName(const std::filesystem::path& textureFolder, uint16_t id) {
    char name[16];
    std::snprintf(name, sizeof name, "%04X.bmp", static_cast<unsigned>(id));
    return textureFolder / name;
}

std::filesystem::path TilePngFileName(const std::filesystem::path& textureFolder, uint16_t id) {
    char name[16];
    std::snprintf(name, sizeof name, "%04X.png", static_cast<unsigned>(id));
    return textureFolder / name;
}

std::vector<std::filesystem::path> TileFilesInUse(const TexGlobals::State& s, int islandWidth,
                                                  const std::filesystem::path& textureFolder) {
    std::vector<std::filesystem::path> files;
    std::vector<bool> seen(65536, false);
    const int n = std::min(islandWidth, TexGlobals::IslandGridSize);
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r) {
            const uint16_t id = s.IslandGrid->TileTexture[r][c];
            if (id >= 256 && !seen[id]) {
                seen[id] = true;
                files.push_back(TileFileName(textureFolder, id));
                files.push_back(TilePngFileName(textureFolder, id));
            }
        }
    }
    return files;
}

namespace {

TilePicture FindOrLoadIn(TexGlobals::State& s, ImageDataList& pictures, uint16_t id, int row, int column,
                         const std::filesystem::path& fileName, const Platform::ReadableFolder* folder) {
    auto& tileImage = s.IslandGrid->TileImage[row][column];
    const int found = pictures.Find(id);
    if (found >= 0) {
        tileImage = static_cast<uint16_t>(found);
        return TilePicture::Cached;
    }
    Imaging::RgbPicture picture = ReadTilePicture(fileName, folder);
    if (picture.IsNull()) {
        return TilePicture::Unreadable;
    }
    tileImage = static_cast<uint16_t>(pictures.Append(id, std::move(picture)));
    return TilePicture::Loaded;
}

} // namespace

std::vector<std::filesystem::path> MapSaveInputs(const std::filesystem::path& island, const TexGlobals::State& s,
                                                 int islandWidth, const std::filesystem::path& textureFolder) {
    std::vector<std::filesystem::path> inputs{island};
    for (std::filesystem::path& file : TileFilesInUse(s, islandWidth, textureFolder)) {
        inputs.push_back(std::move(file));
    }
    return inputs;
}

TilePicture FindOrLoadTilePicture(TexGlobals::State& s, ImageDataList& pictures, uint16_t id, int row,
                                  int column, const std::filesystem::path& fileName) {
    auto& tileImage = s.IslandGrid->TileImage[row][column];
    const int found = pictures.Find(id);
    if (found >= 0) {
        tileImage = static_cast<uint16_t>(found);
        return TilePicture::Cached;
    }
    Imaging::RgbPicture picture = ReadTilePicture(fileName);
    if (picture.IsNull()) {
        return TilePicture::Unreadable;
    }
    tileImage = static_cast<uint16_t>(pictures.Append(id, std::move(picture)));
    return TilePicture::Loaded;
}

TileCheckReport GetTexturesForTheGrid(TexGlobals::State& s, ImageDataList& pictures, int islandWidth,
                                      const std::filesystem::path& textureFolder) {
    using Kind = TileCheckLine::Kind;
    TileCheckReport report;
    if (islandWidth <= 0) {
        return report;
    }
    const int n = std::min(islandWidth, TexGlobals::IslandGridSize);
    TexGlobals::IslandGrid& grid = *s.IslandGrid;
    // Each tile file's name and what the file system said about it, so each name is made
    // and each file asked for once per check, not once per cell.
    struct TileFile {
        FileState state;
        std::filesystem::path name;
    };
    std::unordered_map<uint16_t, TileFile> files;
    // The folder is opened once and each tile file relative to it (a path past the
    // system's length limit still works); a folder that cannot be opened holds no file.
    std::optional<Platform::ReadableFolder> folder;
    try {
        folder.emplace(textureFolder);
    } catch (const Platform::IoError&) {
    }
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r) {
            const uint16_t id = grid.TileTexture[r][c];
            if (id < 256) {
                grid.TileTexture[r][c] = 0;
                continue;
            }
            auto known = files.find(id);
            if (known == files.end()) {
                std::filesystem::path name = TileFileName(textureFolder, id);
                bool exists = folder && folder->Holds(name.filename());
                std::filesystem::path png = TilePngFileName(textureFolder, id);
                if (folder && folder->Holds(png.filename())) {
                    if (exists) {
                        ++report.bothFormats;
                    } else {
                        name = std::move(png);
                        exists = true;
                    }
                }
                if (!exists) {
                    report.missingFiles.push_back(name);
                }
                known = files
                            .emplace(id, TileFile{exists ? FileState::Present : FileState::Missing,
                                                  std::move(name)})
                            .first;
            }
            const std::filesystem::path& fileName = known->second.name;
            if (known->second.state == FileState::Missing) {
                ++report.missing;
                report.lines.push_back({Kind::NotFound, fileName, 0});
                continue;
            }
            if (known->second.state == FileState::Unreadable) {
                ++report.unreadable;
                continue;
            }
            switch (FindOrLoadIn(s, pictures, id, r, c, fileName, folder ? &*folder : nullptr)) {
            case TilePicture::Cached:
                break;
            case TilePicture::Loaded:
                ++report.loaded;
                report.lines.push_back({Kind::Loaded, fileName, 0});
                break;
            case TilePicture::Unreadable:
                ++report.unreadable;
                known->second.state = FileState::Unreadable;
                report.unreadableFiles.push_back(fileName);
                report.lines.push_back({Kind::Unreadable, fileName, 0});
                break;
            }
        }
    }
    report.lines.push_back({Kind::LoadedCount, {}, report.loaded});
    report.lines.push_back({Kind::MissingCount, {}, report.missing});
    // Cells whose file is there but no bitmap show white as missing ones do; without
    // this line the two counts above would not account for them.
    if (report.unreadable > 0) {
        report.lines.push_back({Kind::UnreadableCount, {}, report.unreadable});
    }
    if (report.bothFormats > 0) {
        report.lines.push_back({Kind::BothFormatsCount, {}, report.bothFormats});
    }
    if (report.missing > 1) {
        report.lines.push_back({Kind::ExportHint, {}, 0});
    }
    return report;
}

} // namespace IslandViews
