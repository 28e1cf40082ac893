#pragma once
// One palette picture saved as the files a paint program writes: an 8-bit BMP, a palette
// PNG of 8 or 4 bits (interlaced or not, through the project's PNG writer) and a GIF
// (through giflib's encoder), plus the PNGs and GIFs the import must refuse. Made here,
// byte by byte, so no binary fixture is checked in.
#include "imaging/png_writer.h"
#include "tools/bitmap_file_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace PictureFixtures {

struct Picture {
    int width = 256;
    int height = 256;
    std::vector<uint8_t> indices;                // top row first
    std::vector<std::array<uint8_t, 3>> colours; // red, green, blue
};

// 256 x 256 in 16 colours; no row or column repeats another, so a flipped or shifted
// picture differs.
inline Picture Pattern16(int width = 256, int height = 256) {
    Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.indices.push_back(static_cast<uint8_t>((3 * x + 5 * y + x * y / 7) % 16));
        }
    }
    for (int i = 0; i < 16; ++i) {
        p.colours.push_back({static_cast<uint8_t>(16 * i + 1), static_cast<uint8_t>(250 - 9 * i),
                             static_cast<uint8_t>(7 * i + 3)});
    }
    return p;
}

inline Tools::Bytes AsBmp(const Picture& p) {
    Tools::BitmapPlan plan;
    plan.width = p.width;
    plan.height = p.height;
    plan.coloursUsed = static_cast<uint32_t>(p.colours.size());
    for (const auto& [r, g, b] : p.colours) {
        plan.colours.push_back(uint32_t{b} | (uint32_t{g} << 8) | (uint32_t{r} << 16));
    }
    for (int y = p.height - 1; y >= 0; --y) {
        const auto row = p.indices.begin() + static_cast<std::ptrdiff_t>(y) * p.width;
        plan.pixels.insert(plan.pixels.end(), row, row + p.width);
    }
    return Tools::BuildBitmap(plan);
}

inline Tools::Bytes AsPng(const Picture& p, uint8_t bitDepth = 8, bool interlaced = false) {
    Imaging::PngPlan plan;
    plan.width = static_cast<uint32_t>(p.width);
    plan.height = static_cast<uint32_t>(p.height);
    plan.bitDepth = bitDepth;
    plan.interlaced = interlaced;
    const std::size_t rowBytes = (static_cast<std::size_t>(p.width) * bitDepth + 7) / 8;
    plan.rows.assign(rowBytes * static_cast<std::size_t>(p.height), 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bitDepth;
            const int shift = 8 - bitDepth - static_cast<int>(bit % 8);
            plan.rows[static_cast<std::size_t>(y) * rowBytes + bit / 8] |=
                static_cast<uint8_t>(p.indices[static_cast<std::size_t>(y * p.width + x)] << shift);
        }
    }
    plan.paletteEntries = static_cast<int>(p.colours.size());
    for (std::size_t i = 0; i < p.colours.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            plan.palette[3 * i + k] = p.colours[i][k];
        }
    }
    return Imaging::EncodePng(plan);
}

// A 256 x 256 PNG of colour type 2 (truecolour) or 0 (greyscale), 8 bits.
inline Tools::Bytes PlainPng(uint8_t colourType) {
    Imaging::PngPlan plan;
    plan.width = 256;
    plan.height = 256;
    plan.colourType = colourType;
    plan.rows.assign(256 * 256 * (colourType == 2 ? 3 : 1), 0x55);
    return Imaging::EncodePng(plan);
}

struct GifFrame {
    int left = 0;
    int top = 0;
    bool interlaced = false;
    Picture picture;
    bool localTable = false; // the frame's colours in a table of its own
};

// A GIF with the first frame's colours as its global table (reversed when that frame has
// a local table, so taking the wrong one shows) and the frames given.
inline Tools::Bytes AsGif(const std::vector<GifFrame>& frames) {
    Tools::Bytes out;
    const OutputFunc write = [](GifFileType* gif, const GifByteType* data, int n) {
        auto* bytes = static_cast<Tools::Bytes*>(gif->UserData);
        bytes->insert(bytes->end(), data, data + n);
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write, &error);
    if (gif == nullptr) {
        throw std::runtime_error("EGifOpen failed");
    }
    const Picture& first = frames.front().picture;
    const auto tableOf = [](const Picture& p, bool reversed) {
        std::vector<GifColorType> table;
        for (const auto& [r, g, b] : p.colours) {
            table.push_back(GifColorType{r, g, b});
        }
        if (reversed) {
            std::reverse(table.begin(), table.end());
        }
        return GifMakeMapObject(static_cast<int>(table.size()), table.data());
    };
    ColorMapObject* map = tableOf(first, frames.front().localTable);
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, 256, 256, 8, 0, map) == GIF_OK;
    for (const GifFrame& frame : frames) {
        const Picture& p = frame.picture;
        ColorMapObject* local = frame.localTable ? tableOf(p, false) : nullptr;
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, p.width, p.height, frame.interlaced, local) ==
                       GIF_OK;
        GifFreeMapObject(local);
        std::vector<int> rows;
        if (frame.interlaced) {
            for (const auto& [start, step] :
                 {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
                for (int y = start; y < p.height; y += step) {
                    rows.push_back(y);
                }
            }
        } else {
            for (int y = 0; y < p.height; ++y) {
                rows.push_back(y);
            }
        }
        for (const int y : rows) {
            std::vector<GifPixelType> line(p.indices.begin() + static_cast<std::ptrdiff_t>(y) * p.width,
                                           p.indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * p.width);
            ok = ok && EGifPutLine(gif, line.data(), p.width) == GIF_OK;
        }
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok) {
        throw std::runtime_error("the GIF encoder failed");
    }
    return out;
}

inline Tools::Bytes AsGif(const Picture& p, bool interlaced = false) {
    return AsGif({GifFrame{0, 0, interlaced, p}});
}

} // namespace PictureFixtures
