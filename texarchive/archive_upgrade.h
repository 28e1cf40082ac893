#pragma once
// The archive upgrade: raising the version held in memory, marking the two texture
// IDs that are set aside, and the check of island files for the tiles that version 2
// changes. Nothing here writes a file: an island is checked in a private copy that
// is thrown away.
#include "texglobals/chunk_buffer.h"
#include "texglobals/message_line.h"
#include "texglobals/state.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace TexArchive {

inline constexpr std::array<int, 2> ReservedTextureIds = {117, 118};

// Message::None when an archive at this version may be raised in this mode (1 or 2),
// otherwise what refuses it: ArchiveAtVersion2, or ArchiveAtVersion1 for mode 1.
TexGlobals::Message UpgradeRefusal(uint16_t archiveVersion, int mode);

// The end of an upgrade that was not refused: ArchiveVersion becomes 2 in mode 2 and
// 1 otherwise, and the reserved textures the archive holds are marked used.
void CompleteUpgrade(TexGlobals::State& s, int mode);

// What an island holds that version 2 changes, in the order first found.
enum class UpgradeFinding {
    Moved,   // a tile of a problem group (TexGlobals::ProblemGroups), moved to the group it repeats
    Cleared, // the value 52685 (0xCDCD, cleared to 0)
};
TexGlobals::Message FindingMessage(UpgradeFinding finding); // IslandTilesMove or IslandValueCleared
const char* FindingName(UpgradeFinding finding); // "moved" or "cleared"

// Looks through the GFXID tiles of copy, which holds a file of fileLength bytes and a
// zero byte behind it, and applies version 2's replacements to it. Each finding comes
// at most once. Runs in time linear in the file, however the file's chunks overlap.
std::vector<UpgradeFinding> CheckIslandCopyForUpgrade(TexGlobals::ChunkBuffer& copy, int32_t fileLength);

// Reads the island file into a private copy and checks it. Throws Platform::IoError.
std::vector<UpgradeFinding> CheckIslandForUpgrade(const std::filesystem::path& fileName);

// The island's name in the report: the file name without its folder, as UTF-8 text,
// padded with blanks to 50 characters (a longer name stays whole).
std::string UpgradeDisplayName(const std::filesystem::path& fileName);

// An island's report: IslandCheckStarts with the display name before the check; after
// it, a line for each finding (FindingMessage) and IslandCheckEnds with the display
// name. The first line comes on its own so that it stands even when the island cannot
// be read.
TexGlobals::MessageLine IslandCheckStartLine(const std::string& displayName);
std::vector<TexGlobals::MessageLine> IslandCheckEndLines(const std::string& displayName,
                                                         const std::vector<UpgradeFinding>& findings);

} // namespace TexArchive
