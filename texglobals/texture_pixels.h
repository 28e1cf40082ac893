#pragma once
// TexturePixels: the 65,536 pixels of a texture (256 rows of 256 palette indices, row
// after row, in archive order).
//
// Usually a view into the archive's bytes: it shares the archive buffer's block, which
// is never written while shared, so loading an archive copies no pixels and memory stays
// proportional to the file (a body cut short by the end of the file reads the block's
// zero padding). A texture imported from a bitmap owns a block of its own (Own(), or
// assigning a PixelBlock). A texture without a body reads as all zero and holds nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace TexGlobals {

constexpr int TexturePixelCount = 65536;
using PixelBlock = std::array<uint8_t, TexturePixelCount>;
using PixelView = std::span<const uint8_t, TexturePixelCount>;

class TexturePixels {
  public:
    TexturePixels() = default;
    // Views the 65,536 bytes from `pixels` on, inside the block that `keeper` keeps alive.
    TexturePixels(std::shared_ptr<const void> keeper, const uint8_t* pixels);

    // A copy owns a copy of an owned block and shares a view.
    TexturePixels(const TexturePixels& other);
    TexturePixels& operator=(const TexturePixels& other);
    TexturePixels(TexturePixels&&) noexcept = default;
    TexturePixels& operator=(TexturePixels&&) noexcept = default;
    ~TexturePixels() = default;

    // Owns a copy of the block.
    TexturePixels& operator=(const PixelBlock& block);

    // Gives the texture a block of its own, holding the pixels it had, and returns it
    // for writing.
    PixelBlock& Own();
    bool OwnsBlock() const { return owned_ != nullptr; }

    // Valid whatever the storage, as long as this object lives and is not changed.
    const uint8_t* data() const;
    static constexpr std::size_t size() { return TexturePixelCount; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size(); }
    uint8_t operator[](std::size_t index) const { return data()[index]; }
    PixelView view() const { return PixelView(data(), size()); }
    operator PixelView() const { return view(); }

  private:
    std::unique_ptr<PixelBlock> owned_; // set: the texture's own block
    std::shared_ptr<const uint8_t> view_; // otherwise the archive's bytes, or none (all zero)
};

} // namespace TexGlobals
