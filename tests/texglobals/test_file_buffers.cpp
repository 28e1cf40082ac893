// Chunk search, little-endian reads, whole-file loads and the output buffer.
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "texglobals/compare_width.h"
#include "texglobals/file_buffers.h"
#include "texglobals_test_support.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TexGlobals::FindChunk;
using TexGlobals::ReadValue;
using TexGlobalsTest::Bytes;
using TexGlobalsTest::Fill;
using TexGlobalsTest::FromText;

// One row of the search table: the buffer to build, the call to make and the position it must
// leave. A hit leaves the tag's first byte, a miss leaves the effective limit.
struct SearchCase {
    const char* name;
    int slot;
    std::string bytes;
    std::size_t capacity; // 0: length + 1
    // Exclusive bound for the tag's first byte; its tail may reach beyond it. A value of -1 means
    // the highest index, and a value above the highest index means that index less 5.
    int64_t limit;
    // FindChunk takes the start and returns the result in the same variable. A start at or beyond
    // the effective limit comes back unchanged.
    int32_t start;
    const char* tag;
    int32_t expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

// Slot 3 below holds the 20 text bytes plus one zero, so its highest index is 20.
const SearchCase searchCases[] = {
    {"found inside the range", 3, "....INSEL...........", 0, 20, 0, "INSEL", 4},
    {"absent: position ends at the limit", 3, "....INSEL...........", 0, 12, 0, "HEIGHT", 12},
    {"first byte exactly at the limit", 3, "....INSEL...........", 0, 4, 0, "INSEL", 4},
    {"first byte one before the limit", 3, "....INSEL...........", 0, 5, 0, "INSEL", 4},
    {"limit -1 reaches the file's last byte", 3, "...............INSEL", 0, -1, 0, "INSEL", 15},
    {"limit -1, absent: ends at the highest index", 3, "....................", 0, -1, 0, "INSEL", 20},
    {"limit above highest stops at highest - 5", 3, "................GFX.", 0, 21, 0, "GFX", 15},
    {"limit -1 finds what highest - 5 would miss", 3, "................GFX.", 0, -1, 0, "GFX", 16},
    {"limit above highest finds below highest - 5", 3, "..............GFX...", 0, 21, 0, "GFX", 14},
    {"search from a hit returns the hit", 3, "....INSEL...INSEL...", 0, -1, 4, "INSEL", 4},
    {"search past a hit finds the next", 3, "....INSEL...INSEL...", 0, -1, 5, "INSEL", 12},
    {"start beyond the limit is kept", 3, "....INSEL...........", 0, 10, 15, "INSEL", 15},
    {"case-sensitive", 3, "....insel...INSEL...", 0, -1, 0, "INSEL", 12},
    {"partial match then the real one", 3, "..INSEINSEL.........", 0, -1, 0, "INSEL", 6},
    // Slot 1 holding exactly its bytes: the tag's tail would lie past the capacity.
    {"tag running past the capacity", 1, "..................IN", 20, -1, 0, "INS", 19},
    {"negative start searches from 0", 3, "INSEL...............", 0, -1, -7, "INSEL", 0},
};

// Carries one SearchCase per test, so that each row of the table runs and fails under its own
// name.
class ChunkSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ChunkSearch, EndsWhereExpected) {
    const SearchCase& c = GetParam();
    TexGlobals::State s;
    Fill(s, c.slot, FromText(c.bytes), c.capacity);
    int32_t position = c.start;
    FindChunk(s, c.slot, c.limit, c.tag, position);
    EXPECT_EQ(position, c.expected);
}

// GoogleTest accepts only letters, digits and underscores in these names, so other characters are
// replaced: "limit -1, absent" becomes "limit__1__absent". Two row names must still differ after
// that, since duplicate test names are rejected.
INSTANTIATE_TEST_SUITE_P(Cases, ChunkSearch, ::testing::ValuesIn(searchCases), [](const auto& param) {
    std::string name = param.param.name;
    for (char& ch : name) {
        // The cast matters where char is signed: std::isalnum is undefined for negative values
        // other than EOF.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
});

// The three buffers hold the tag at 2, 4 and 6, so the position found tells which buffer was
// searched. Slots 0 and 7 give 6, the island's answer.
TEST(ChunkSearchBuffers, SlotSelectsTheBufferAndOtherSlotsMeanTheIsland) {
    TexGlobals::State s;
    Fill(s, 1, FromText("..TEXTURE......."));
    Fill(s, 2, FromText("....TEXTURE....."));
    Fill(s, 3, FromText("......TEXTURE..."));
    for (const auto& [slot, expected] : {std::pair{1, 2}, {2, 4}, {3, 6}, {0, 6}, {7, 6}}) {
        int32_t position = 0;
        FindChunk(s, slot, -1, "TEXTURE", position);
        EXPECT_EQ(position, expected) << "slot " << slot;
    }
    // A state with nothing loaded: the search must end at 0 without a buffer to read.
    TexGlobals::State empty;
    int32_t position = 0;
    FindChunk(empty, 3, -1, "INSEL", position);
    EXPECT_EQ(position, 0);
}

// A plain loop below works out the expected position by the same rules, and FindChunk must agree
// with it for each compare width the processor offers.
TEST(ChunkSearchBuffers, AgreesWithTheByteByByteRuleOnRandomBuffers) {
    // Buffers made mostly of the tag's letters (near misses everywhere, tags at every
    // alignment and across the end), with every kind of limit and start; every other
    // buffer is longer and mostly filler, so the search passes long stretches without
    // a candidate, as in texture bodies.
    uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so a failure can be repeated on the same
    // processor. The low 8 bits are dropped because they repeat after short periods in such
    // generators; the unsigned overflow is intended and well defined.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const std::string letters = "IINSEL.";
    const char* tags[] = {"INSEL", "IN", "INS", "I"};
    // Each width of compares this processor has, in turn.
    using TexGlobals::CompareWidth;
    const CompareWidth widths[] = {CompareWidth::Plain, CompareWidth::Bytes16, CompareWidth::Bytes32,
                                   CompareWidth::Bytes64};
    // The width limit outlives this test, so a destructor lifts it again. That also works when the
    // ASSERT in the loop returns early, where a plain call at the end would be skipped.
    struct WidestAgain {
        ~WidestAgain() { TexGlobals::LimitTagCompareWidth(CompareWidth::Bytes64); }
    } widestAgain;
    // The remainder by 4 picks the width and the quotient picks dense or sparse, so each width
    // gets both kinds: round 1 is dense and round 5 sparse, both with Bytes16.
    for (int round = 0; round < 300 * 4; ++round) {
        const CompareWidth width = widths[round % 4];
        // Relies on the enumerators ascending with the width. A skipped round draws no random
        // numbers, so the buffers of later rounds depend on which widths the processor has.
        if (width > TexGlobals::WidestCompares()) {
            continue;
        }
        TexGlobals::LimitTagCompareWidth(width);
        const bool sparse = round / 4 % 2 == 1;
        Bytes bytes(next() % (sparse ? 400 : 150));
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(sparse && next() % 30 != 0 ? '.' : letters[next() % letters.size()]);
        }
        TexGlobals::State s;
        Fill(s, 1, bytes, bytes.size()); // exactly the bytes: tags may run past the capacity
        const TexGlobals::ChunkBuffer& buffer = s.TextureBuffer;
        const int64_t highest = buffer.HighestIndex();
        const std::string tag = tags[next() % 4];
        // The random limit can reach 9 beyond the buffer's length, which also exercises the rule
        // for limits above the highest index.
        const int64_t limits[] = {-1, static_cast<int64_t>(next() % (bytes.size() + 10))};
        for (int64_t limit : limits) {
            // With a highest index of 20, limit -1 gives 20, limit 21 gives 15 and limit 12 stays
            // 12.
            const int64_t effective = limit < 0 ? highest : (limit > highest ? highest - 5 : limit);
            // Starts run from before the first byte to behind the last, so clamped and
            // out-of-range starts are covered too.
            for (int32_t start = -3; start <= static_cast<int32_t>(bytes.size()) + 2; ++start) {
                int64_t expected = start;
                if (start < effective) {
                    // Bytes before index 0 read as 0 and never match a letter.
                    expected = std::max<int64_t>(start, 0);
                    // Only the first byte is bound by the effective limit. Without a match the
                    // loop ends with expected at that limit, which is the result for an absent
                    // tag.
                    while (expected < effective) {
                        bool match = true;
                        for (std::size_t k = 0; k < tag.size() && match; ++k) {
                            const int64_t index = expected + static_cast<int64_t>(k);
                            // The index is checked first: a tag byte beyond the highest index is a
                            // mismatch, so a tag cut off by the buffer's end does not count as
                            // found.
                            match = index <= highest && buffer.At(index) == static_cast<uint8_t>(tag[k]);
                        }
                        if (match) {
                            break;
                        }
                        ++expected;
                    }
                }
                int32_t position = start;
                FindChunk(s, 1, limit, tag, position);
                ASSERT_EQ(position, expected)
                    << "size " << bytes.size() << ", limit " << limit << ", start " << start << ", tag "
                    << tag << ", width " << static_cast<int>(width);
            }
        }
    }
}

// Widths 1 and 2 are zero-extended, so a lone FF gives 255, while width 4 fills the whole int32_t
// and can be negative: 00 00 00 80 gives the minimum. Bytes outside the buffer count as 0 one by
// one, so a read at -1 still takes 0x34 as its high byte and gives 0x3400.
TEST(ReadValue, LittleEndianByWidthAndZeroOutside) {
    TexGlobals::State s;
    Fill(s, 3, Bytes{0x34, 0x12, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF});
    const struct {
        int width;
        // Must stay 64 bits wide: 1 << 40 cut to 32 bits would be 0 and would read the data at the
        // start instead of giving 0.
        int64_t offset;
        int32_t expected;
    } cases[] = {
        {2, 0, 4660},
        {1, 1, 0x12},
        {4, 2, std::numeric_limits<int32_t>::min()},
        {4, 6, -1},
        {1, 9, 255},
        {2, 9, 0xFF},    // second byte is the zero behind the data
        {4, 8, 0xFFFF},  // runs off the buffer's end
        {2, -1, 0x3400}, // byte -1 reads as 0
        {4, -100, 0},
        {4, int64_t{1} << 40, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadValue(s, 3, c.width, c.offset), c.expected)
            << "width " << c.width << " at " << c.offset;
    }
}

TEST(ReadCString, StopsAtZeroOrTheBufferEnd) {
    TexGlobals::State s;
    // The explicit capacity of 7 equals the data's length, so the string from index 3 has no
    // terminator and must stop at the buffer's end.
    Fill(s, 1, Bytes{'A', 'B', 0, 'C', 'D', 'E', 'F'}, 7); // no zero byte behind the data
    EXPECT_EQ(TexGlobals::ReadCString(s, 1, 0), "AB");
    EXPECT_EQ(TexGlobals::ReadCString(s, 1, 2), "");
    EXPECT_EQ(TexGlobals::ReadCString(s, 1, 3), "CDEF");
    // The last argument caps the length: two of the four remaining characters are returned.
    EXPECT_EQ(TexGlobals::ReadCString(s, 1, 3, 2), "CD");
    EXPECT_EQ(TexGlobals::ReadCString(s, 1, 7), "");
    // A negative offset gives an empty string; it is not moved to 0 as a search start is.
    EXPECT_EQ(TexGlobals::ReadCString(s, 1, -3), "");
}

TEST(ReadCString, KeepsBytesUnconverted) {
    TexGlobals::State s;
    Fill(s, 3, Bytes{'K', 'R', 0xC4, 'U', 0});
    // The byte C4 followed by U is not valid UTF-8, so any conversion would alter or drop it. The
    // escape in the literal ends before the U, which is not a hexadecimal digit.
    EXPECT_EQ(TexGlobals::ReadCString(s, 3, 0), "KR\xC4U");
}

TEST(ReadSingle, AssemblesLittleEndianFloat) {
    TexGlobals::State s;
    // Read from the last byte to the first, these are 0x3FC00000, which is 1.5, and 0xC0100000,
    // which is -2.25 in IEEE 754 single precision.
    Fill(s, 3, Bytes{0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x10, 0xC0});
    EXPECT_EQ(TexGlobals::ReadSingle(s, 3, 0), 1.5f);
    EXPECT_EQ(TexGlobals::ReadSingle(s, 3, 4), -2.25f);
    // Four bytes outside the buffer count as zero, and all zero bits are 0.0.
    EXPECT_EQ(TexGlobals::ReadSingle(s, 3, 100), 0.0f);
}

// The fixture has the name of the function under test, so the tests must qualify their calls with
// TexGlobals to reach the function.
class LoadWholeFile : public ScratchFolder {};

TEST_F(LoadWholeFile, TextureAndBitmapSlotsKeepALargerCapacity) {
    Tools::WriteBytes(Path("big"), Bytes(100, 0xAA));
    Tools::WriteBytes(Path("small"), Bytes(10, 0x55));
    for (const int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        TexGlobals::State s;
        EXPECT_EQ(TexGlobals::LoadWholeFile(s, slot, Path("big")), 100);
        EXPECT_EQ(TexGlobals::LoadWholeFile(s, slot, Path("small")), 10);
        const TexGlobals::ChunkBuffer& buffer = TexGlobals::SelectBuffer(s, slot);
        // 101 is the 100 bytes of the big file plus one; the small file does not shrink it. Where
        // the small file's content ends is therefore told by the length field, not by the capacity
        // or by a zero behind it.
        EXPECT_EQ(buffer.Capacity(), 101u);
        EXPECT_EQ(buffer.At(9), 0x55);
        EXPECT_EQ(buffer.At(10), 0xAA); // stale bytes of the earlier file
        // Each slot records its length in its own field; the island's stays 0 throughout.
        EXPECT_EQ(slot == 1 ? s.TextureFileLength : s.BitmapFileLength, 10);
        EXPECT_EQ(s.IslandFileLength, 0);
    }
}

TEST_F(LoadWholeFile, IslandSlotIsExactlyLengthPlusOne) {
    Tools::WriteBytes(Path("big"), Bytes(100, 0xAA));
    Tools::WriteBytes(Path("small"), Bytes(10, 0x55));
    Tools::WriteBytes(Path("empty"), Bytes{});
    TexGlobals::State s;
    TexGlobals::LoadWholeFile(s, 3, Path("big"));
    EXPECT_EQ(TexGlobals::LoadWholeFile(s, 3, Path("small")), 10);
    // Unlike the other two slots, the island shrinks with its file: 10 bytes give a capacity of
    // 11, and the extra byte is a zero.
    EXPECT_EQ(s.IslandBuffer.Capacity(), 11u);
    EXPECT_EQ(s.IslandBuffer.At(10), 0);
    EXPECT_EQ(s.IslandFileLength, 10);
    EXPECT_EQ(TexGlobals::LoadWholeFile(s, 3, Path("empty")), 0);
    // An empty file still leaves the one extra byte.
    EXPECT_EQ(s.IslandBuffer.Capacity(), 1u);
}

TEST_F(LoadWholeFile, MissingFileOrFolderThrowsIoError) {
    TexGlobals::State s;
    try {
        TexGlobals::LoadWholeFile(s, 1, Path("absent.tex"));
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        FAIL() << "no error";
    } catch (const Platform::IoError& e) {
        EXPECT_EQ(e.file(), Path("absent.tex"));
        EXPECT_EQ(e.operation(), "open");
    }
    EXPECT_THROW(TexGlobals::LoadWholeFile(s, 3, dir_.string()), Platform::IoError);
}

TEST(OutputBuffer, GrowsBy4999WhenWithin1000BytesOfTheEnd) {
    TexGlobals::State s;
    TexGlobals::AppendByte(s, 1);
    // The vector's size is the room allocated; OutputPosition tells how much of it is written.
    EXPECT_EQ(s.OutputBuffer.size(), 4999u);
    // The last append of this loop writes at 3998 with 1,001 bytes left and does not grow the
    // buffer. The next one writes at 3999 with 1,000 left and adds another 4,999.
    while (s.OutputPosition < 3999) {
        TexGlobals::AppendByte(s, 2);
    }
    EXPECT_EQ(s.OutputBuffer.size(), 4999u);
    TexGlobals::AppendByte(s, 3);
    EXPECT_EQ(s.OutputBuffer.size(), 9998u);
    EXPECT_EQ(s.OutputPosition, 4000);
    EXPECT_EQ(s.OutputBuffer[3999], 3);
}

TEST(OutputBuffer, AppendsLittleEndianAndLongStringsWhole) {
    TexGlobals::State s;
    TexGlobals::AppendWord(s, 0x1234);
    TexGlobals::AppendDWord(s, -2);
    TexGlobals::AppendDWord(s, 0x0A0B0C0D);
    // The explicit length 3 keeps the zero in the middle; a string built from the literal alone
    // would end at x.
    TexGlobals::AppendString(s, std::string("x\0y", 3));
    const Bytes expected{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x0D, 0x0C, 0x0B, 0x0A, 'x', 0, 'y'};
    // 2 + 4 + 4 + 3 bytes. The ASSERT guards the comparison below, which reads 13 bytes of the
    // buffer.
    ASSERT_EQ(s.OutputPosition, 13);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), s.OutputBuffer.begin()));

    const std::string longText(20000, 'q');
    // Longer than several growth steps, so a single append has to make room for the whole text and
    // not just add 4,999 bytes once.
    TexGlobals::AppendString(s, longText);
    EXPECT_EQ(s.OutputPosition, 20013);
    ASSERT_GE(s.OutputBuffer.size(), 20013u);
    EXPECT_EQ(s.OutputBuffer[20012], 'q');
    TexGlobals::AppendByte(s, 'z');
    // The next byte follows directly at 20013, with no terminator between it and the string.
    EXPECT_EQ(s.OutputBuffer[20013], 'z');
}

TEST(OutputBuffer, PatchDWordKeepsPositionAndNeverGrows) {
    TexGlobals::State s;
    for (int i = 0; i < 8; ++i) {
        TexGlobals::AppendByte(s, 0);
    }
    TexGlobals::PatchDWord(s, 2, 0x11223344);
    EXPECT_EQ(s.OutputPosition, 8);
    // The low byte 0x44 lands at the offset itself and the high byte 0x11 three further on.
    EXPECT_EQ(s.OutputBuffer[2], 0x44);
    EXPECT_EQ(s.OutputBuffer[5], 0x11);
    // Only 4997 and 4998 exist in a buffer of 4,999 bytes, so the other two bytes are dropped. The
    // bound is the buffer's size, not OutputPosition, which is 8 here.
    TexGlobals::PatchDWord(s, 4997, -1); // straddles the end: only the bytes inside change
    EXPECT_EQ(s.OutputBuffer.size(), 4999u);
    EXPECT_EQ(s.OutputBuffer[4998], 0xFF);
}

// Shares its name with the function it tests, so calls in its tests need the TexGlobals qualifier.
class WriteOutputFile : public ScratchFolder {};

TEST_F(WriteOutputFile, WritesExactlyThePositionAndLeavesNoTemporary) {
    Tools::WriteBytes(Path("out.bin"), Bytes(50, 9)); // replaced, not merged
    TexGlobals::State s;
    // Makes the buffer far larger than its content, so a writer that used the size instead of the
    // position would produce 100,000 bytes and not 7.
    TexGlobals::SetOutputCapacity(s, 100000);
    TexGlobals::AppendString(s, "HELLO");
    TexGlobals::AppendWord(s, 0xBEEF);
    TexGlobals::WriteOutputFile(s, Path("out.bin"));

    std::ifstream in(Path("out.bin"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, (Bytes{'H', 'E', 'L', 'L', 'O', 0xEF, 0xBE}));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) {
        ++files;
    }
    // The target is the only entry left in the folder; a temporary file left behind would make it
    // two.
    EXPECT_EQ(files, 1);
}

TEST_F(WriteOutputFile, MissingFolderThrowsIoErrorNamingTheFile) {
    TexGlobals::State s;
    TexGlobals::AppendByte(s, 1);
    const std::string target = Path("no/such/folder/out.bin");
    try {
        TexGlobals::WriteOutputFile(s, target);
        FAIL() << "no error";
    } catch (const Platform::IoError& e) {
        EXPECT_EQ(e.file(), target);
    }
    // The temporary name is the target with .part added, and a failed write must not leave it
    // either.
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

} // namespace

namespace {

class NotRegularFiles : public ScratchFolder {};

// Every loader refuses what is not a regular file before opening it, so a FIFO without
// a writer cannot block it and a device cannot pour endless bytes into it.
TEST_F(NotRegularFiles, EveryLoaderRefusesThem) {
    // The pipe has no writer, so opening it for reading in the usual blocking mode would hang the
    // test instead of failing it.
    const std::string fifo = Path("pipe.tex");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> files[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {dir_.string(), "is a folder, not a file"},
    };
    // The lambdas give loaders of different signatures one common form. Each makes its own
    // destination, so one combination cannot affect the next.
    const std::pair<const char*, std::function<void(const std::string&)>> loaders[] = {
        {"texture slot",
         [](const std::string& f) {
             TexGlobals::State s;
             TexGlobals::LoadWholeFile(s, 1, f);
         }},
        {"bitmap slot",
         [](const std::string& f) {
             TexGlobals::State s;
             TexGlobals::LoadWholeFile(s, 2, f);
         }},
        {"island slot",
         [](const std::string& f) {
             TexGlobals::State s;
             TexGlobals::LoadWholeFile(s, 3, f);
         }},
        {"private copy",
         [](const std::string& f) {
             TexGlobals::ChunkBuffer b;
             TexGlobals::LoadPrivateCopy(b, f);
         }},
        {"whole file",
         [](const std::string& f) {
             std::vector<uint8_t> b;
             TexGlobals::ReadWholeFile(f, b);
         }},
    };
    for (const auto& [file, reason] : files) {
        for (const auto& [name, load] : loaders) {
            SCOPED_TRACE(file + " into " + name);
            try {
                load(file);
                // Not fatal, unlike FAIL, so the remaining files and loaders are still tried.
                ADD_FAILURE() << "no error";
            } catch (const Platform::IoError& e) {
                EXPECT_EQ(e.file(), file);
                // The exact text is compared because a folder gets a reason of its own, apart from
                // pipes and devices.
                EXPECT_EQ(e.reason(), reason);
            }
        }
    }
    EXPECT_FALSE(Platform::IsRegularFile(fifo));
    Tools::WriteBytes(Path("plain"), Bytes{1});
    EXPECT_TRUE(Platform::IsRegularFile(Path("plain")));
}

// A file whose size says more than it holds (as files of /sys do) fails half way.
// The island slot is then empty instead of holding part of the new file under the
// length of the old one; the texture slot keeps the archive it had.
TEST(FailedRead, LeavesNoMixOfOldAndNewBytes) {
    const std::string shortRead = "/sys/devices/system/cpu/online";
    // The file exists only where /sys is mounted; elsewhere the test is skipped, not failed.
    if (!Platform::IsRegularFile(shortRead)) {
        GTEST_SKIP() << "no " << shortRead << " here";
    }
    TexGlobals::State s;
    const Bytes island(100, 0x5A);
    // Gives the slot an earlier content of 100 bytes, so leftovers of it would show after the
    // failed load.
    TexGlobals::LoadBytes(s, 3, island.data(), island.size());
    EXPECT_THROW(TexGlobals::LoadWholeFile(s, 3, shortRead), Platform::IoError);
    EXPECT_EQ(s.IslandFileLength, 0);
    // The same state that an empty file leaves: length 0 and a single zero byte.
    EXPECT_EQ(s.IslandBuffer.Capacity(), 1u);
    EXPECT_EQ(s.IslandBuffer.At(0), 0);

    const Bytes archive(20000, 0x33);
    TexGlobals::LoadBytes(s, 1, archive.data(), archive.size());
    // While this view shares the block, a load may not write into it. The new bytes have to go
    // elsewhere, and the old block can stay in place when the read fails.
    const auto view = s.TextureBuffer.Share(); // as texture records hold it
    EXPECT_THROW(TexGlobals::LoadWholeFile(s, 1, shortRead), Platform::IoError);
    EXPECT_EQ(s.TextureFileLength, 20000);
    EXPECT_EQ(s.TextureBuffer.At(0), 0x33);
    // The const Data() is needed here: the writable one copies a block that is shared and would
    // return a different address, failing the comparison even though the archive was kept.
    EXPECT_EQ(std::as_const(s.TextureBuffer).Data(), view.get());
}

} // namespace
