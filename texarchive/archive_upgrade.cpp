#include "archive_upgrade.h"

#include "texglobals/file_buffers.h"
#include "texglobals/little_endian.h"
#include "texglobals/problem_groups.h"
#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"
#include "texglobals/tile_chunk_walker.h"

#include <algorithm>

namespace TexArchive {

using TexGlobals::ChunkBuffer;

TexGlobals::Message UpgradeRefusal(uint16_t archiveVersion, int mode) {
    if (archiveVersion == 2) {
        return TexGlobals::Message::ArchiveAtVersion2;
    }
    if (archiveVersion == 1 && mode == 1) {
        return TexGlobals::Message::ArchiveAtVersion1;
    }
    return TexGlobals::Message::None;
}

void CompleteUpgrade(TexGlobals::State& s, int mode) {
    s.ArchiveVersion = mode == 2 ? 2 : 1;
    for (const int id : ReservedTextureIds) {
        TexGlobals::MarkTextureUsed(s, id);
    }
}

TexGlobals::Message FindingMessage(UpgradeFinding finding) {
    return finding == UpgradeFinding::Moved ? TexGlobals::Message::IslandTilesMove
                                            : TexGlobals::Message::IslandValueCleared;
}

const char* FindingName(UpgradeFinding finding) {
    return finding == UpgradeFinding::Moved ? "moved" : "cleared";
}

namespace {

constexpr uint16_t ClearedValue = 52685; // 0xCDCD

// The group a tile of this group moves to in version 2, or 0 when it stays.
constexpr uint8_t MovedGroup(uint8_t group) {
    return TexGlobals::SameAsGroup(group);
}

// True for the high byte of 52685 and of every group that moves.
constexpr std::array<bool, 256> HighBytesOfInterest = [] {
    std::array<bool, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[static_cast<std::size_t>(b)] =
            b == (ClearedValue >> 8) || MovedGroup(static_cast<uint8_t>(b)) != 0;
    }
    return table;
}();

// The check reads every tile of every GFXID chunk in turn and replaces values in the
// copy as it goes. Only the first reading of a tile can find or change anything: it
// replaces what it finds by a value that is never looked for, and the bytes written
// (0x00, 0x32, 0x35, 0x73) never make a tile of either byte parity hold a value looked
// for. So each chunk may be read from the first tile that no earlier chunk claimed,
// which keeps the check linear however a hostile file's chunks overlap, and the findings
// and the copy come out as the tile-by-tile reading leaves them. The replacements go into
// the copy because a later chunk's length field may lie among the tiles of an earlier one.
class UpgradeScan {
  public:
    explicit UpgradeScan(uint8_t* data) : data_(data) {}

    // Reads the tiles at start, start + 2, ... below end, in this order.
    void ReadTiles(int64_t start, int64_t end) {
        for (int64_t at = start; at < end; at += 2) {
            // Most tiles hold nothing that changes; their high byte tells at once.
            if (HighBytesOfInterest[data_[at + 1]]) {
                ReadTile(at);
                if (Done()) {
                    break;
                }
            }
        }
    }

    bool Done() const { return findings_.size() == 2; }
    std::vector<UpgradeFinding> Findings() && { return std::move(findings_); }

  private:
    void ReadTile(int64_t at) {
        uint8_t* tile = data_ + at;
        uint16_t v = TexGlobals::LittleEndian16(tile);
        if (v == ClearedValue) {
            tile[0] = 0;
            tile[1] = 0;
            v = 0;
            Found(UpgradeFinding::Cleared);
        }
        const uint8_t moved = MovedGroup(static_cast<uint8_t>(v >> 8));
        if (moved != 0) {
            tile[1] = moved;
            Found(UpgradeFinding::Moved);
        }
    }

    void Found(UpgradeFinding finding) {
        if (std::find(findings_.begin(), findings_.end(), finding) == findings_.end()) {
            findings_.push_back(finding);
        }
    }

    uint8_t* data_;
    std::vector<UpgradeFinding> findings_;
};

} // namespace

std::vector<UpgradeFinding> CheckIslandCopyForUpgrade(ChunkBuffer& copy, int32_t fileLength) {
    // The copy holds the file and a zero byte behind it; never look past what it holds.
    const int64_t length = std::min<int64_t>(fileLength, static_cast<int64_t>(copy.Capacity()));
    uint8_t* data = length > 0 ? copy.Data() : nullptr;
    UpgradeScan scan(data);
    // After a chunk the search resumes 10 bytes behind its tag; once both findings are
    // in, nothing more can be found.
    TexGlobals::TileChunkWalker walk(data, length, 10);
    TexGlobals::TileChunk chunk;
    while (!scan.Done() && walk.Next(chunk)) {
        scan.ReadTiles(chunk.TileOffset(chunk.firstTile), chunk.TileOffset(chunk.tileCount));
    }
    return std::move(scan).Findings();
}

std::vector<UpgradeFinding> CheckIslandForUpgrade(const std::filesystem::path& fileName) {
    ChunkBuffer copy;
    const int32_t length = TexGlobals::LoadPrivateCopy(copy, fileName);
    return CheckIslandCopyForUpgrade(copy, length);
}

std::string UpgradeDisplayName(const std::filesystem::path& fileName) {
    const std::u8string text = fileName.filename().u8string();
    return TexGlobals::PadToCharacters(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                       50);
}

TexGlobals::MessageLine IslandCheckStartLine(const std::string& displayName) {
    return {TexGlobals::Message::IslandCheckStarts, {}, displayName};
}

std::vector<TexGlobals::MessageLine> IslandCheckEndLines(const std::string& displayName,
                                                         const std::vector<UpgradeFinding>& findings) {
    std::vector<TexGlobals::MessageLine> lines;
    for (const UpgradeFinding finding : findings) {
        lines.push_back({FindingMessage(finding), {}, {}});
    }
    lines.push_back({TexGlobals::Message::IslandCheckEnds, {}, displayName});
    return lines;
}

} // namespace TexArchive
