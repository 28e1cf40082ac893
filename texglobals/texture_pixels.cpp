/*
 * Keeps a texture's pixels either in a block of its own or as a shared view, and reads one static
 * block of zeros when it has neither. data() prefers the owned block, and assigning a block or
 * calling Own() drops the view, so the archive's memory is not held longer than needed.
 */
#include "texture_pixels.h"

#include <algorithm>

namespace TexGlobals {

namespace {

const PixelBlock& Zeros() {
    static const PixelBlock zeros{};
    return zeros;
}

} // namespace

TexturePixels::TexturePixels(std::shared_ptr<const void> keeper, const uint8_t* pixels)
    : view_(std::move(keeper), pixels) {}

TexturePixels::TexturePixels(const TexturePixels& other)
    : owned_(other.owned_ ? std::make_unique<PixelBlock>(*other.owned_) : nullptr), view_(other.view_) {}

TexturePixels& TexturePixels::operator=(const TexturePixels& other) {
    if (this != &other) {
        TexturePixels copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TexturePixels& TexturePixels::operator=(const PixelBlock& block) {
    if (owned_) {
        *owned_ = block;
    } else {
        owned_ = std::make_unique<PixelBlock>(block);
        view_.reset();
    }
    return *this;
}

PixelBlock& TexturePixels::Own() {
    if (!owned_) {
        auto block = std::make_unique<PixelBlock>();
        // Runs while owned_ is still null, so begin() and end() read the old view or the zeros;
        // setting owned_ first would copy the new block onto itself.
        std::copy(begin(), end(), block->begin());
        owned_ = std::move(block);
        view_.reset();
    }
    return *owned_;
}

const uint8_t* TexturePixels::data() const {
    if (owned_) {
        return owned_->data();
    }
    return view_ ? view_.get() : Zeros().data();
}

} // namespace TexGlobals
