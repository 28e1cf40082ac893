#pragma once
// The command line's own English words for what the libraries report: the import's
// header report and refusals, the upgrade check's findings, the export's outcomes and the
// map's tile check. The window words the same results from its text files; every text
// quarnite-cli prints for a library result is made here, so a result that changes its
// form changes here alone.
#include "imaging/texture_export.h"
#include "islandmap/tile_pictures.h"
#include "texarchive/archive_upgrade.h"
#include "texglobals/message_line.h"

#include <string>
#include <vector>

namespace Cli {

// import: one line of the bitmap's header report; empty for the refusal's closing
// sentences, which the error line says in its own words.
std::string ImportReportText(const TexGlobals::MessageLine& line);
// import: a PNG's or GIF's refusal or warning, or a line of its description, as the
// error or warning line after the file's name says it; empty for any other message.
std::string PictureMessageText(const TexGlobals::MessageLine& line);
// import: why the texture name or the owner is refused (TexArchive::AppendRefusal's
// answer); empty for Message::None, neither refused.
std::string AppendRefusalText(TexGlobals::Message refusal);

// upgrade-check: one finding, as the line after the island's path.
std::string UpgradeFindingText(TexArchive::UpgradeFinding finding);

// export: the warning for one texture's outcome; empty when it was written as it is.
std::string ExportOutcomeWarning(Imaging::ExportOutcome outcome, const std::string& idText, int palette);

// render-map: why the tile folder is the wrong one when not one tile could be read but
// some were needed; empty otherwise.
std::string TileFolderRefusal(const IslandViews::TileCheckReport& check);
// render-map: the warnings for tile files that are missing and that cannot be read, and
// for tiles whose folder holds both a BMP and a PNG file, one line for each kind there is.
std::vector<std::string> TileCheckWarnings(const IslandViews::TileCheckReport& check);

} // namespace Cli
