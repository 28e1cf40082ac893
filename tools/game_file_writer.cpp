/*
 * Turns plain description structs into the bytes of texture archives and island files, held in
 * memory until WriteBytes puts them on disk. Small helpers append little-endian numbers and padded
 * names to a growing byte vector, and the chunk builders wrap a finished data vector with a name
 * and a length. BuildArchive and BuildIsland call these in a fixed order, so position in the
 * output follows from the order of calls. BuildIsland hands the settlement part to
 * SettlementBytes, which in turn goes through players down to cities. Apart from the file output
 * there is no shared state: the same plan gives the same bytes.
 */
#include "game_file_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Tools {

// Shifts and masks fix the byte order as low byte first whatever the host uses: 0x1234 becomes 34
// 12.
void PutWord(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutDWord(Bytes& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
    }
}

namespace {

// A name longer than 12 bytes is cut, and one of exactly 12 has no zero after it, so the field
// keeps its width and the number behind it stays at offset 12.
void PutName(Bytes& out, const std::string& name) {
    Bytes padded(12, 0);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 12), padded.begin());
    out.insert(out.end(), padded.begin(), padded.end());
}

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes out;
    for (uint16_t w : words) {
        PutWord(out, w);
    }
    return out;
}

// Unlike an ordinary chunk, this holds the ID at offset 12 where the length would be, and the
// owner runs from offset 16 to its closing zero. Owner "Ann" therefore gives 12 + 4 + 3 + 1 = 20
// bytes.
Bytes UserEntryChunk(const std::string& name, const UserEntry& entry) {
    Bytes out;
    PutName(out, name);
    PutDWord(out, entry.id);
    out.insert(out.end(), entry.owner.begin(), entry.owner.end());
    out.push_back(0);
    return out;
}

// One palette takes 1064 bytes: 16 + 8 for COLOR and 16 + 256 * 4 for its BODY. The BODY carries
// no ID of its own, so it has to stay directly behind its COLOR.
void AppendPalettes(Bytes& out, const ArchivePlan& plan) {
    for (const PalettePlan& palette : plan.palettes) {
        // COLOR: the palette ID sits at offset 20.
        Append(out, MakeChunk("COLOR", Words({0, 0, palette.id, 0})));
        Bytes colours;
        for (uint32_t c : palette.rawColours) {
            PutDWord(colours, c);
        }
        Append(out, MakeChunk("BODY", colours));
    }
}

} // namespace

// The length field is written as given and is not compared with data, whose bytes go out in full
// either way.
Bytes MakeChunkWithLength(const std::string& name, uint32_t lengthField, const Bytes& data) {
    Bytes out;
    PutName(out, name);
    PutDWord(out, lengthField);
    Append(out, data);
    return out;
}

Bytes MakeChunk(const std::string& name, const Bytes& data) {
    return MakeChunkWithLength(name, static_cast<uint32_t>(data.size()), data);
}

// Takes each offset from the output size just before the chunk is appended, so it counts from the
// start of the file and points at the chunk's name, not its data. With one palette ahead, the
// first texture has TEXTURE at 1064, HEAD at 1088, BODY at 1116 and NAME at 66668.
ArchiveBytes BuildArchive(const ArchivePlan& plan) {
    ArchiveBytes result;
    Bytes& out = result.bytes;
    if (!plan.palettesAfterTextures) {
        AppendPalettes(out, plan);
    }
    for (const TexturePlan& texture : plan.textures) {
        TextureOffsets offsets;
        offsets.texture = static_cast<int32_t>(out.size());
        Append(out, MakeChunk("TEXTURE", Words({0, 0, texture.id, 0})));
        offsets.head = static_cast<int32_t>(out.size());
        Append(out, MakeChunk("HEAD", Words({0, 0, texture.palette, 0, 256, 256})));
        offsets.body = static_cast<int32_t>(out.size());
        Bytes pixels = texture.pixels;
        // The resize also cuts: pixels beyond 65536 are dropped, so the BODY has one fixed size.
        pixels.resize(65536, 0);
        Append(out, MakeChunk("BODY", pixels));
        offsets.name = static_cast<int32_t>(out.size());
        Bytes name(texture.name.begin(), texture.name.end());
        name.push_back(0);
        // The override changes only the number in the length field; the name and its closing zero
        // are still written whole.
        const uint32_t lengthField =
            texture.nameLengthField ? *texture.nameLengthField : static_cast<uint32_t>(name.size());
        Append(out, MakeChunkWithLength("NAME", lengthField, name));
        result.textureOffsets.push_back(offsets);
    }
    if (plan.palettesAfterTextures) {
        AppendPalettes(out, plan);
    }
    // TEXVERSION is a name and the version number with no data behind it. The user entries depend
    // on it: without a version they are left out even if the plan lists some.
    if (plan.version) {
        Bytes version;
        PutName(version, "TEXVERSION");
        PutDWord(version, *plan.version);
        Append(out, version);
        for (const UserEntry& entry : plan.userPalettes) {
            Append(out, UserEntryChunk("USRPALETTS", entry));
        }
        for (const UserEntry& entry : plan.userTextures) {
            Append(out, UserEntryChunk("USRTEXTURS", entry));
        }
    }
    out.resize(out.size() + plan.trailingBytes, 0);
    return result;
}

PalettePlan GradientPalette(uint16_t id, uint8_t seed) {
    PalettePlan palette;
    palette.id = id;
    for (int i = 0; i < 256; ++i) {
        // The cast wraps at 256, so a seed rotates the gradient. With seed 10, i = 250 gives v = 4
        // and the colour (4, 251, 28).
        const auto v = static_cast<uint8_t>(i + seed);
        palette.rawColours[static_cast<std::size_t>(i)] =
            RawColour(v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>((v * 7) & 255));
    }
    return palette;
}

Bytes PatternPixels(uint8_t seed) {
    Bytes pixels(65536);
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        pixels[k] = static_cast<uint8_t>((k + seed) & 255);
    }
    return pixels;
}

// Appends the chunks in file order, skipping those the plan turns off. Row widths are written as
// given and not checked against the number of heights or tile IDs.
Bytes BuildIsland(const IslandPlan& plan) {
    Bytes out;
    if (plan.hasInsel) {
        Bytes fields;
        // The extra four bytes push the width and the values after it from offset 16 to 20, and
        // the data grows from 8 to 12 bytes.
        if (!plan.shortInsel) {
            PutDWord(fields, 0);
        }
        PutWord(fields, plan.width);
        PutWord(fields, plan.secondSize);
        PutWord(fields, plan.thirdValue);
        PutWord(fields, 0);
        Append(out, MakeChunk(plan.shortInsel ? "INSEL4" : "INSEL5", fields));
    }
    if (plan.hasInfo) {
        Bytes info{plan.climate, plan.kontorFlag, 0, 0, 0, 0};
        PutWord(info, 0);
        PutDWord(info, 0);
        Append(out, MakeChunk("INFO", info));
    }
    for (const HeightBlock& block : plan.heights) {
        Bytes data;
        PutWord(data, block.x);
        PutWord(data, block.y);
        data.push_back(block.rowWidth);
        data.push_back(0);
        Append(data, block.heights);
        Append(out, MakeChunk("HEIGHT", data));
    }
    for (const TileBlock& block : plan.tiles) {
        Bytes data;
        PutWord(data, block.x0);
        PutWord(data, block.y0);
        data.push_back(block.rowWidth);
        data.push_back(0);
        for (uint16_t id : block.tileIds) {
            PutWord(data, id);
        }
        Append(out, MakeChunk("GFXID", data));
    }
    // The test is for presence, not content: an empty vector still writes a FRUCHTBAR chunk of
    // length 0.
    if (plan.fertility) {
        Append(out, MakeChunk("FRUCHTBAR", *plan.fertility));
    }
    Append(out, SettlementBytes(plan.settlement));
    for (const RawChunk& chunk : plan.extraChunks) {
        Append(out, MakeChunk(chunk.name, chunk.data));
    }
    out.resize(out.size() + plan.trailingBytes, 0);
    return out;
}

// Packs two numbers into three bytes, with the middle byte shared. For across 53 and down 528, b8
// = 16, b9 = 5 * 16 + 2 = 82 and b10 = 3; reading back gives 16 + 256 * 2 = 528 and 5 + 16 * 3 =
// 53. Higher bits are masked off, so across 4096 would come back as 0.
MiningSite MiningSiteAt(uint16_t across, uint16_t down, uint8_t orientation) {
    MiningSite site;
    site.b8 = static_cast<uint8_t>(down & 0xFF);
    site.b9 = static_cast<uint8_t>(((across & 0x0F) << 4) | ((down >> 8) & 0x03));
    site.b10 = static_cast<uint8_t>((across >> 4) & 0xFF);
    site.orientation = orientation;
    return site;
}

namespace {

// Copies the bit pattern instead of converting the value: 1.5f is 0x3FC00000 and is stored as 00
// 00 C0 3F.
void PutFloat(Bytes& out, float v) {
    PutDWord(out, std::bit_cast<uint32_t>(v));
}

// A sub-block inside a chunk: its name padded with zero bytes to `width`.
void PutSubName(Bytes& out, const std::string& name, std::size_t width) {
    Bytes padded(width, 0);
    std::copy_n(name.begin(), std::min(name.size(), width), padded.begin());
    Append(out, padded);
}

} // namespace

// Each site takes 12 bytes, 8 for the name and 4 for the values. An override alters the length
// field alone; all sites are still written.
Bytes MiningSitesChunk(const std::vector<MiningSite>& sites, std::optional<uint16_t> lengthField) {
    Bytes data;
    for (const MiningSite& site : sites) {
        PutSubName(data, "ENTRY", 8);
        data.insert(data.end(), {site.b8, site.b9, site.b10, site.orientation});
    }
    return MakeChunkWithLength("BERGWERK2", lengthField ? *lengthField : static_cast<uint32_t>(data.size()),
                               data);
}

// Each entry is built in its own vector because its length is known only after the optional WHALE
// block. Down is stored ahead of across, the reverse of the order in Deposit.
Bytes DepositsChunk(const std::vector<Deposit>& deposits) {
    Bytes data;
    for (const Deposit& deposit : deposits) {
        Bytes entry;
        PutSubName(entry, "ENTRY2", 6);
        PutWord(entry, 0); // length, filled in below
        PutDWord(entry, deposit.typeCode);
        PutFloat(entry, deposit.down);
        PutFloat(entry, deposit.across);
        PutDWord(entry, 1);
        PutDWord(entry, 2);
        PutWord(entry, 3);
        PutWord(entry, 4);
        if (deposit.whale) {
            PutSubName(entry, "WHALE", 8);
            PutDWord(entry, 0);
        }
        // The length leaves out the 6 name bytes but counts its own two. A plain entry of 32 bytes
        // stores 26; one with a WHALE block has 44 and stores 38. Bytes 6 and 7 are the
        // placeholder, as "ENTRY2" fills its 6 bytes exactly.
        const auto length = static_cast<uint16_t>(entry.size() - 6);
        entry[6] = static_cast<uint8_t>(length & 0xFF);
        entry[7] = static_cast<uint8_t>(length >> 8);
        Append(data, entry);
    }
    return MakeChunk("OCCUR", data);
}

// Each crop takes 24 bytes, a name field of 20 and a number; a longer name is cut to 20.
Bytes CropsChunk(const std::vector<std::string>& crops) {
    Bytes data;
    for (const std::string& crop : crops) {
        PutSubName(data, crop, 20);
        PutDWord(data, 1);
    }
    return MakeChunk("ANBAU", data);
}

// Six leading bytes come before the buildings, which take six bytes each. IDs run from 1000 to
// 1299 and so never reach the rotation bits: k = 5 gives 1005 + 16384 = 17389. The coordinates
// wrap at 256, so k = 86 has x = 2.
Bytes BuildingsChunk(uint32_t buildings) {
    Bytes data = Words({7, 0});
    data.insert(data.end(), {0, 0});
    for (uint32_t k = 0; k < buildings; ++k) {
        // Building code: ID in bits 13..0, rotation in bits 15..14; then a value and x, y.
        PutWord(data, static_cast<uint16_t>((1000 + k % 300) | ((k % 4) << 14)));
        PutWord(data, 0);
        data.push_back(static_cast<uint8_t>(k * 3));
        data.push_back(static_cast<uint8_t>(k * 5));
    }
    return MakeChunk("PROD2", data);
}

Bytes AnimalsChunk(uint32_t animals) {
    Bytes data;
    for (uint32_t k = 0; k < animals; ++k) {
        const auto column = static_cast<uint16_t>(10 + k * 3);
        const auto row = static_cast<uint16_t>(20 + k * 2);
        Append(data, Words({column, row, 0, 0}));
    }
    return MakeChunk("HIRSCH", data);
}

// STADT2 has no length field, so the position of HEAD depends on the layout: offset 16 in layout
// A, 20 in layout B. Layout A splits the size, with 70000 (0x11170) stored as 0x01 at byte 6 and
// 0x1170 at byte 8. In both layouts y comes before x.
Bytes CityBytes(const CityPlan& city) {
    Bytes out;
    PutSubName(out, "STADT2", 6);
    if (city.layoutA) {
        out.push_back(static_cast<uint8_t>((city.size >> 16) & 0xFF)); // 6
        out.push_back(0);
        PutWord(out, static_cast<uint16_t>(city.size & 0xFFFF)); // 8
        PutWord(out, 0);
        PutWord(out, city.y); // 12
        PutWord(out, city.x); // 14
    } else {
        PutWord(out, static_cast<uint16_t>(city.size & 0xFFFF)); // 6
        PutWord(out, 0);
        PutWord(out, city.y); // 10
        PutWord(out, city.x); // 12
        PutWord(out, 0);
        PutDWord(out, 0); // HEAD four bytes further on
    }
    Bytes head;
    PutSubName(head, "HEAD", 8);
    // The name starts at 8 + leadingZeros. Without leading zeros, up to 51 name bytes and the
    // closing zero fit into the 60; a longer name makes HEAD grow and moves WARE and what follows.
    head.insert(head.end(), static_cast<std::size_t>(city.leadingZeros), 0);
    head.insert(head.end(), city.name.begin(), city.name.end());
    head.push_back(0);
    // The fields at 44..59 follow the name; short names leave room up to there.
    head.resize(std::max<std::size_t>(head.size(), 60), 0);
    Append(out, head);
    Append(out, MakeChunk("WARE", Words({1, 2, 3, 4})));
    Append(out, MakeChunk("VK", Words({5, 6})));
    Append(out, MakeChunk("EK", Words({7, 8})));
    return out;
}

// No city stores which player it belongs to; only its place behind that player's SPIELER and
// STATIS shows it.
Bytes PlayerBytes(const PlayerPlan& player) {
    Bytes out = MakeChunk("SPIELER", Words({1, 0, 0, 0}));
    Append(out, MakeChunk("STATIS", Words({0, 0, 0, 0})));
    for (const CityPlan& city : player.cities) {
        Append(out, CityBytes(city));
    }
    return out;
}

// For the optionals, present but empty differs from absent: an empty list of sites, deposits or
// crops still writes its chunk, with length 0.
Bytes SettlementBytes(const SettlementPlan& plan) {
    Bytes out;
    for (int k = 0; k < plan.terrainBlocks; ++k) {
        // Blocks step 32 tiles along the diagonal, so four of them start at 0, 32, 64 and 96 in
        // both directions.
        const auto origin = static_cast<uint16_t>(32 * k);
        Bytes data = Words({origin, origin, 0});
        // Two terrain objects: two values, then the column and row offsets in the block.
        Append(data, Words({0x1234, 1}));
        data.insert(data.end(), {3, 4});
        Append(data, Words({0x2345, 2}));
        data.insert(data.end(), {5, 6});
        Append(out, MakeChunk("GELAENDE", data));
    }
    if (plan.miningSites) {
        Append(out, MiningSitesChunk(*plan.miningSites, plan.miningLengthField));
    }
    if (plan.deposits) {
        Append(out, DepositsChunk(*plan.deposits));
    }
    if (plan.crops) {
        Append(out, CropsChunk(*plan.crops));
    }
    if (plan.discover) {
        Bytes data;
        PutDWord(data, *plan.discover);
        Append(out, MakeChunk("DISCOVER", data));
    }
    if (plan.volk) {
        Append(out, MakeChunk("VOLK", Words({0, 0})));
    }
    if (plan.kontorId) {
        Append(out, MakeChunk("KONTORID", Words({*plan.kontorId, 0})));
    }
    for (uint32_t buildings : plan.buildingChunks) {
        Append(out, BuildingsChunk(buildings));
    }
    if (plan.animals) {
        Append(out, AnimalsChunk(*plan.animals));
    }
    for (const PlayerPlan& player : plan.players) {
        Append(out, PlayerBytes(player));
    }
    return out;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    const std::filesystem::path target(path);
    // A bare file name has no parent path, so there is no folder to create.
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path());
    }
    // Cleared so that a value left by an earlier call is not reported as the cause. If the stream
    // fails without setting errno, the message falls back to EIO.
    errno = 0;
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The last bytes reach the file only at the close: a full disk shows there.
    file.close();
    // One check covers open, write and close, because a failed stream stays failed.
    if (!file) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO));
    }
}

IslandPlan SmallSettledIsland() {
    IslandPlan plan;
    plan.width = 40;
    plan.kontorFlag = 1;
    // The two IDs come out as 0x2124 and 0x2293; the second has 32 * 4 + 4 * 4 = 0x90 plus
    // rotation 3 in its low byte.
    plan.tiles.push_back({0, 0, 2, {TileId(0x21, 1, 1), TileId(0x22, 4, 4, 3)}});
    SettlementPlan& settlement = plan.settlement;
    settlement.terrainBlocks = 4;
    // The second site is given as raw bytes and decodes to across 48, down 513.
    settlement.miningSites = std::vector<MiningSite>{MiningSiteAt(53, 528, 1), {1, 2, 3, 0}};
    settlement.deposits = std::vector<Deposit>{{0x1868000, 1.5f, 2.0f, false}, {0x185C000, 3, 4, true}};
    // The hex escape ends at U because that is no hex digit; a letter from A to F there would be
    // read as part of it.
    settlement.crops = std::vector<std::string>{"GETREIDE", "KR\xC4UTER"};
    settlement.discover = 1;
    settlement.kontorId = 2;
    settlement.buildingChunks = {3, 1};
    settlement.animals = 2;
    // The size 70000 needs more than 16 bits, so it exercises the separate high byte of layout A.
    // The last number in each city is its count of zeros ahead of the name.
    settlement.players = {{{CityPlan{"Hafen", 1, 2, 70000, true, 0}, CityPlan{"Berg", 3, 4, 5, false, 3}}},
                          {{CityPlan{"Kap", 5, 6, 7, true, 1}}}};
    return plan;
}

} // namespace Tools
