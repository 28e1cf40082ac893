#pragma once
// Shared by the archive tests: a temporary folder, a fresh State, and loading bytes
// written by the fixture writer.
#include "texarchive/archive_reader.h"
#include "texglobals/state.h"
#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class ArchiveTest : public ScratchFolder {
protected:

    std::string Write(const Tools::Bytes& bytes, const std::string& fileName = "Felder.tex") {
        const std::string path = (dir_ / fileName).string();
        Tools::WriteBytes(path, bytes);
        return path;
    }
    std::vector<TexArchive::TextureRow> Load(const Tools::Bytes& bytes, const std::string& fileName = "Felder.tex") {
        return TexArchive::LoadArchive(*state_, Write(bytes, fileName));
    }

    TexGlobals::State& S() { return *state_; }

    std::unique_ptr<TexGlobals::State> state_ = std::make_unique<TexGlobals::State>();
};

inline Tools::TexturePlan Texture(uint16_t id, uint16_t palette, std::string name = "tex", uint8_t seed = 0) {
    Tools::TexturePlan t;
    t.id = id;
    t.palette = palette;
    t.name = std::move(name);
    t.pixels = Tools::PatternPixels(seed);
    return t;
}

// A user entry as the archive stores it: tag padded to 12 bytes, 32-bit ID, owner, zero.
inline Tools::Bytes UserEntryBytes(const std::string& tag, uint32_t id, const std::string& owner) {
    Tools::Bytes out(12, 0);
    std::copy(tag.begin(), tag.end(), out.begin());
    Tools::PutDWord(out, id);
    out.insert(out.end(), owner.begin(), owner.end());
    out.push_back(0);
    return out;
}
