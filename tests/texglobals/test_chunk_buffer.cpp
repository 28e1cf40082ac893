// ChunkBuffer's blocks: page-aligned, kept for a later content that fits, and always
// zero behind the content for PaddingBytes, whatever a longer earlier content left.
#include "texglobals/chunk_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using TexGlobals::ChunkBuffer;

// Whether every byte from `from` to the end of the padding is zero.
bool ZeroBehind(const ChunkBuffer& buffer, std::size_t from) {
    const uint8_t* data = buffer.Data();
    for (std::size_t i = from; i < buffer.Capacity() + ChunkBuffer::PaddingBytes; ++i) {
        if (data[i] != 0) {
            return false;
        }
    }
    return true;
}

bool PageAligned(const ChunkBuffer& buffer) {
    return reinterpret_cast<std::uintptr_t>(buffer.Data()) % ChunkBuffer::BlockAlignment == 0;
}

// Fills the whole content and the padding behind it with 0xFF, as a hostile earlier
// file and a careless writer together could.
void Soil(ChunkBuffer& buffer) {
    std::memset(buffer.Data(), 0xFF, buffer.Capacity());
}

TEST(ChunkBuffer, SmallerContentReusesTheBlockAndZeroesWhatTheLongerOneLeft) {
    ChunkBuffer buffer;
    buffer.SetCapacity(300000);
    Soil(buffer);
    ASSERT_TRUE(PageAligned(buffer));
    const uint8_t* block = buffer.Data();

    // A load of 1,000 bytes into the same buffer: the byte behind them and the padding
    // are zero, and no fresh block was taken.
    uint8_t* target = buffer.RefillBlock(1001, 1000);
    EXPECT_EQ(target, block);
    std::memset(target, 0x11, 1000);
    EXPECT_EQ(buffer.Capacity(), 1001u);
    EXPECT_TRUE(ZeroBehind(buffer, 1000));

    // Growing within the block adds zeros, also where the first content lay.
    buffer.SetCapacity(200000);
    EXPECT_EQ(buffer.Data(), block);
    EXPECT_EQ(buffer.At(999), 0x11);
    EXPECT_TRUE(ZeroBehind(buffer, 1000));

    // A longer content than the block holds takes a new one, aligned again.
    buffer.RefillBlock(400001, 400000);
    EXPECT_TRUE(PageAligned(buffer));
    EXPECT_TRUE(ZeroBehind(buffer, 400000));
}

TEST(ChunkBuffer, SharedBlockIsNeverRefilled) {
    ChunkBuffer buffer;
    buffer.SetCapacity(5000);
    Soil(buffer);
    const std::shared_ptr<const uint8_t[]> view = buffer.Share();

    uint8_t* target = buffer.RefillBlock(101, 100);
    EXPECT_NE(target, view.get());
    EXPECT_TRUE(PageAligned(buffer));
    EXPECT_TRUE(ZeroBehind(buffer, 100));
    EXPECT_EQ(view[4999], 0xFF);
    std::memset(target, 0x22, 100);

    // Writing through Data() while a view holds the block copies it first.
    const std::shared_ptr<const uint8_t[]> second = buffer.Share();
    buffer.Data()[0] = 7;
    EXPECT_EQ(second[0], 0x22);
    EXPECT_EQ(buffer.At(0), 7);
    EXPECT_TRUE(PageAligned(buffer));
}

TEST(ChunkBuffer, FreshBlockFromTheSpareIsZeroBehindTheContent) {
    ChunkBuffer buffer;
    buffer.TakeFreshBlock(60000, 60000);
    Soil(buffer);
    std::shared_ptr<const uint8_t[]> view = buffer.Share();
    // The first block is shared: the load takes a second one; the first becomes the spare.
    buffer.TakeFreshBlock(50000, 50000);
    Soil(buffer);
    view.reset();
    // The spare, soiled before, comes back for a shorter content.
    const std::shared_ptr<const uint8_t[]> keep = buffer.Share();
    buffer.TakeFreshBlock(40000, 30000);
    EXPECT_TRUE(PageAligned(buffer));
    EXPECT_TRUE(ZeroBehind(buffer, 30000));
}

} // namespace
