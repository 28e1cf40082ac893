#pragma once
// Small helpers shared by the imaging tests: colour tables whose entries differ in all
// three channels (so a swapped byte order shows), and pixel blocks.
#include "imaging/picture_reader.h"
#include "imaging/texture_render.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace ImagingTest {

constexpr uint8_t RedOf(int i) { return static_cast<uint8_t>(i); }
constexpr uint8_t GreenOf(int i) { return static_cast<uint8_t>(255 - i); }
constexpr uint8_t BlueOf(int i) { return static_cast<uint8_t>((i * 7 + 3) & 255); }

// Display colour: red in the low byte; the fourth byte is set to show it is ignored.
inline Imaging::ColourTable DistinctDisplayColours() {
    Imaging::ColourTable colours{};
    for (int i = 0; i < 256; ++i) {
        colours[static_cast<std::size_t>(i)] = uint32_t{RedOf(i)} | (uint32_t{GreenOf(i)} << 8) |
                                               (uint32_t{BlueOf(i)} << 16) | (0x5Au << 24);
    }
    return colours;
}

// The same colours as the archive stores them: blue in the low byte.
inline Imaging::ColourTable DistinctRawColours() {
    Imaging::ColourTable colours{};
    for (int i = 0; i < 256; ++i) {
        colours[static_cast<std::size_t>(i)] = uint32_t{BlueOf(i)} | (uint32_t{GreenOf(i)} << 8) |
                                               (uint32_t{RedOf(i)} << 16) | (0x5Au << 24);
    }
    return colours;
}

inline uint32_t EntryColour(int index) { return Imaging::Rgb32(RedOf(index), GreenOf(index), BlueOf(index)); }

// A picture file as the project's reader sees it (BMP or PNG by the name's extension): a
// reader of its own, so what the writers put into a file is checked by other code.
inline Imaging::RgbPicture ReadPictureFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto format = path.extension() == ".png" ? Imaging::PictureFileFormat::Png : Imaging::PictureFileFormat::Bmp;
    return Imaging::DecodePicture(bytes, format, 4096);
}

// The part of picture at (left, top), width x height pixels, all inside it.
inline Imaging::RgbPicture CopyOf(const Imaging::RgbPicture& picture, int left, int top, int width, int height) {
    Imaging::RgbPicture part(width, height);
    for (int y = 0; y < height; ++y) {
        std::copy_n(picture.Row(top + y) + left * 3, part.RowBytes(), part.Row(y));
    }
    return part;
}

// A new folder under the system's temporary folder, removed with everything in it when
// the object goes.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "quarnite_imaging_XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr) {
            path_ = name;
        }
    }
    ~TemporaryFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool isValid() const { return !path_.empty(); }
    std::string path() const { return path_.string(); }
    std::string filePath(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline Imaging::PixelBlock RandomBlock(unsigned seed) {
    std::mt19937 random(seed);
    Imaging::PixelBlock block{};
    for (auto& b : block) {
        b = static_cast<uint8_t>(random() & 0xFF);
    }
    return block;
}

inline uint8_t BlockAt(const Imaging::PixelBlock& block, int row, int column) {
    return block[static_cast<std::size_t>(row * 256 + column)];
}

} // namespace ImagingTest
