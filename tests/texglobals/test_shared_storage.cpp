// Texture pixels and names view the archive buffer's block; the block never changes
// under them, whatever is later written or loaded into the buffer.
#include "texglobals/file_buffers.h"
#include "texglobals/texture_records.h"
#include "texglobals_test_support.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TexGlobalsTest::Bytes;
using TexGlobalsTest::Fill;

Bytes Counting(std::size_t size, uint8_t start) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(start + i);
    }
    return bytes;
}

TEST(SharedBlock, ViewsKeepTheirBytesWhenTheBufferIsWrittenOrReloaded) {
    TexGlobals::State s;
    const Bytes first = Counting(70000, 1);
    TexGlobals::LoadBytes(s, TexGlobals::TextureSlot, first.data(), first.size());
    const auto block = s.TextureBuffer.Share();
    TexGlobals::TexturePixels pixels(block, block.get() + 100);
    TexGlobals::SharedText name(block, std::string_view(reinterpret_cast<const char*>(block.get()), 3));
    EXPECT_TRUE(s.TextureBuffer.IsShared());

    // A write goes to a copy of its own.
    s.TextureBuffer.Data()[100] = 0xEE;
    EXPECT_EQ(s.TextureBuffer.At(100), 0xEE);
    EXPECT_EQ(s.TextureBuffer.At(101), first[101]);
    EXPECT_EQ(pixels[0], first[100]);

    // So does a load, even a smaller one into this slot that keeps larger blocks.
    const Bytes second = Counting(500, 9);
    TexGlobals::LoadBytes(s, TexGlobals::TextureSlot, second.data(), second.size());
    EXPECT_EQ(s.TextureFileLength, 500);
    EXPECT_EQ(s.TextureBuffer.At(0), second[0]);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), first.begin() + 100));
    EXPECT_EQ(name, std::string_view("\x01\x02\x03"));
}

TEST(SharedBlock, BufferWithoutViewsIsReusedInPlace) {
    TexGlobals::State s;
    const Bytes big = Counting(1000, 0);
    const Bytes small = Counting(10, 50);
    TexGlobals::LoadBytes(s, TexGlobals::TextureSlot, big.data(), big.size());
    const uint8_t* before = s.TextureBuffer.Data();
    TexGlobals::LoadBytes(s, TexGlobals::TextureSlot, small.data(), small.size());
    EXPECT_EQ(s.TextureBuffer.Data(), before);
    EXPECT_EQ(s.TextureBuffer.Capacity(), 1001u);
    EXPECT_EQ(s.TextureBuffer.At(10), big[10]); // stale bytes, as a load of this slot leaves them
}

TEST(TexturePixels, ZeroViewOrOwnBlock) {
    TexGlobals::TexturePixels none;
    EXPECT_FALSE(none.OwnsBlock());
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t v) { return v == 0; }));

    const Bytes bytes = Counting(TexGlobals::TexturePixelCount + 10, 3);
    auto block = std::make_shared<const Bytes>(bytes);
    TexGlobals::TexturePixels view(block, block->data() + 10);
    EXPECT_EQ(view.data(), block->data() + 10);
    EXPECT_FALSE(view.OwnsBlock());

    // Owning copies the pixels it viewed; writes then change only the own block.
    TexGlobals::TexturePixels owner = view;
    owner.Own()[0] = 0xAB;
    EXPECT_TRUE(owner.OwnsBlock());
    EXPECT_EQ(owner[0], 0xAB);
    EXPECT_EQ(owner[1], bytes[11]);
    EXPECT_EQ(view[0], bytes[10]);

    // A copy of an owned block is a block of its own.
    TexGlobals::TexturePixels copy = owner;
    copy.Own()[1] = 0xCD;
    EXPECT_EQ(owner[1], bytes[11]);
    EXPECT_EQ(copy[0], 0xAB);

    TexGlobals::PixelBlock filled;
    filled.fill(7);
    view = filled;
    EXPECT_TRUE(view.OwnsBlock());
    EXPECT_EQ(view[65535], 7);
    EXPECT_EQ(block->at(10), bytes[10]);
}

TEST(SharedText, OwnsOrViewsAndComparesByBytes) {
    TexGlobals::SharedText owned;
    owned = std::string("Wiese");
    EXPECT_EQ(owned, "Wiese");
    const TexGlobals::SharedText part = owned.substr(1, 3);
    owned = std::string("other");
    EXPECT_EQ(part, "ies"); // the part keeps the bytes it views
    EXPECT_EQ(owned.substr(10), "");
    EXPECT_EQ(TexGlobals::SharedText(std::string("a\0b", 3)).size(), 3u);
}

} // namespace
