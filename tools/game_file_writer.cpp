#include "game_file_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Tools {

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

Bytes UserEntryChunk(const std::string& name, const UserEntry& entry) {
    Bytes out;
    PutName(out, name);
    PutDWord(out, entry.id);
    out.insert(out.end(), entry.owner.begin(), entry.owner.end());
    out.push_back(0);
    return out;
}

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
        pixels.resize(65536, 0);
        Append(out, MakeChunk("BODY", pixels));
        offsets.name = static_cast<int32_t>(out.size());
        Bytes name(texture.name.begin(), texture.name.end());
        name.push_back(0);
        const uint32_t lengthField =
            texture.nameLengthField ? *texture.nameLengthField : static_cast<uint32_t>(name.size());
        Append(out, MakeChunkWithLength("NAME", lengthField, name));
        result.textureOffsets.push_back(offsets);
    }
    if (plan.palettesAfterTextures) {
        AppendPalettes(out, plan);
    }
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

Bytes BuildIsland(const IslandPlan& plan) {
    Bytes out;
    if (plan.hasInsel) {
        Bytes fields;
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
    if (plan.fertility) {
        Append(out, MakeChunk("FRUCHTBAR", *plan.fertility));
    }
    for (const RawChunk& chunk : plan.extraChunks) {
        Append(out, MakeChunk(chunk.name, chunk.data));
    }
    out.resize(out.size() + plan.trailingBytes, 0);
    return out;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path());
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace Tools
