#pragma once
// The project's own pictures: plain pixel buffers with row access, so the drawing and the
// file writers need no toolkit and the window and the command line share every pixel.
//
// RgbPicture holds three bytes a pixel (red, green, blue), rows top first and packed.
// MapPicture holds one 32-bit word a pixel, 0xFFRRGGBB, the layout the map is drawn in;
// MapView is a window onto such words anywhere in memory (a strip, the window's own
// buffer), with its own row stride.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Imaging {

// The word of a map pixel: 0xFF in the top byte, then red, green and blue.
constexpr uint32_t Rgb32(int red, int green, int blue) {
    return 0xFF000000u | (static_cast<uint32_t>(red & 0xFF) << 16) | (static_cast<uint32_t>(green & 0xFF) << 8) |
           static_cast<uint32_t>(blue & 0xFF);
}
constexpr int RedOf(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
constexpr int GreenOf(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
constexpr int BlueOf(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

class RgbPicture {
  public:
    static constexpr int PixelBytes = 3;

    RgbPicture() = default;
    // Black; a side that is not positive gives the null picture.
    RgbPicture(int width, int height) {
        if (width > 0 && height > 0) {
            width_ = width;
            height_ = height;
            bytes_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * PixelBytes, 0);
        }
    }

    bool IsNull() const { return bytes_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width_) * PixelBytes; }

    uint8_t* Row(int y) { return bytes_.data() + static_cast<std::size_t>(y) * RowBytes(); }
    const uint8_t* Row(int y) const { return bytes_.data() + static_cast<std::size_t>(y) * RowBytes(); }
    uint8_t* Bytes() { return bytes_.data(); }
    const uint8_t* Bytes() const { return bytes_.data(); }

    // Pixel (x, y) as a map word (Rgb32), and setting it from one.
    uint32_t Pixel(int x, int y) const {
        const uint8_t* p = Row(y) + x * PixelBytes;
        return Rgb32(p[0], p[1], p[2]);
    }
    void SetPixel(int x, int y, uint32_t pixel) {
        uint8_t* p = Row(y) + x * PixelBytes;
        p[0] = static_cast<uint8_t>(RedOf(pixel));
        p[1] = static_cast<uint8_t>(GreenOf(pixel));
        p[2] = static_cast<uint8_t>(BlueOf(pixel));
    }

    friend bool operator==(const RgbPicture&, const RgbPicture&) = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bytes_;
};

// A rectangle of pixels: left and top inclusive, width and height pixels across.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // One past the last column and row.
    int64_t Right() const { return int64_t{left} + width; }
    int64_t Bottom() const { return int64_t{top} + height; }
    // The part of both; empty (all zero) when they do not meet.
    PixelRect Intersected(const PixelRect& other) const;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline PixelRect PixelRect::Intersected(const PixelRect& other) const {
    if (IsEmpty() || other.IsEmpty()) {
        return {};
    }
    const int64_t l = left > other.left ? left : other.left;
    const int64_t t = top > other.top ? top : other.top;
    const int64_t r = Right() < other.Right() ? Right() : other.Right();
    const int64_t b = Bottom() < other.Bottom() ? Bottom() : other.Bottom();
    if (l >= r || t >= b) {
        return {};
    }
    return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)};
}

// Map words of width x height pixels that someone else owns; row y starts stride words
// after row y - 1.
struct MapView {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    bool IsNull() const { return pixels == nullptr || width <= 0 || height <= 0; }
    uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// Map words it owns, rows packed (the stride is the width).
class MapPicture {
  public:
    MapPicture() = default;
    // Every pixel fill; a side that is not positive gives the null picture.
    MapPicture(int width, int height, uint32_t fill = Rgb32(0, 0, 0)) {
        if (width > 0 && height > 0) {
            width_ = width;
            height_ = height;
            pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
        }
    }

    bool IsNull() const { return pixels_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const uint32_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    const uint32_t* Pixels() const { return pixels_.data(); }
    uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, uint32_t pixel) { Row(y)[x] = pixel; }
    MapView View() { return MapView{pixels_.data(), width_, height_, width_}; }

    friend bool operator==(const MapPicture&, const MapPicture&) = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

} // namespace Imaging
