#pragma once
// Lines of TMainStrings.txt for the texture highlight on the map and the list of islands
// that hold a texture. They form one contiguous block at the end of the file; the code
// names them only through these constants.
namespace WindowText {

constexpr int First = 501;
constexpr int HighlightCaption = First + 0;       // the colour panel's caption
constexpr int PreviousCell = First + 1;           // button
constexpr int NextCell = First + 2;               // button
constexpr int ProblemTextures = First + 3;        // switch
constexpr int NoCellsHighlighted = First + 4;     // count line
constexpr int OneCellHighlighted = First + 5;     // count line
constexpr int CellsHighlighted = First + 6;       // count line, %1 the count
constexpr int CellOfCells = First + 7;            // status line, %1 of %2
constexpr int IslandsWithThisTexture = First + 8; // context-menu entry
constexpr int IslandsWithTexture = First + 9;     // the group chooser's caption
constexpr int IslandColumn = First + 10;          // list header
constexpr int TilesColumn = First + 11;           // list header
constexpr int CountTextureUseFirst = First + 12;  // message
constexpr int HighlightColourTip = First + 13;
constexpr int PreviousCellTip = First + 14;
constexpr int NextCellTip = First + 15;
constexpr int ProblemTexturesTip = First + 16;
constexpr int IslandListTip = First + 17;

} // namespace WindowText
