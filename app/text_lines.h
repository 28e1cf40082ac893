// Line numbers of the texts that the window writes itself, after the lines whose uses the
// start-up fixes (TMainStrings.txt and TMainStrings.de.txt have the same lines).
#pragma once

namespace TextLine {

// From here to UnexpectedError the numbers rise by one without a gap, 416 to 500. Each is a fixed
// position in the text files, so a line inserted among them shifts the texts of all later
// constants; both language files and these numbers have to change together.
constexpr int CityName = 416;
constexpr int CityX = 417;
constexpr int CityY = 418;
constexpr int CitySize = 419;
constexpr int CityData = 420;
constexpr int CityId = 421;
constexpr int BuildingName = 422;
constexpr int BuildingId = 423;
constexpr int BuildingX = 424;
constexpr int BuildingY = 425;
constexpr int BuildingWidth = 426;
constexpr int BuildingDepth = 427;
constexpr int BuildingNumber = 428;
constexpr int CityGridHint = 429;
constexpr int UseTexture = 430;
constexpr int UseTotal = 431;
constexpr int UseQuarter1 = 432;
constexpr int UseQuarter2 = 433;
constexpr int UseQuarter3 = 434;
constexpr int UseQuarter4 = 435;
constexpr int IslandNumberLabel = 436;
constexpr int MiningDirection = 437;
constexpr int MiningX = 438;
constexpr int MiningY = 439;
constexpr int PosX = 440;
constexpr int PosY = 441;
constexpr int ClimatePolar = 442;
constexpr int ClimateTundra = 443;
constexpr int ClimateNorth = 444;
constexpr int ClimatePrairie = 445;
constexpr int ClimateJungle = 446;
constexpr int ClimateSteppe = 447;
constexpr int SameAs = 448;
constexpr int Unused = 449;
constexpr int PlantRotation = 450;
constexpr int PlantId = 451;
constexpr int SaveMapButton = 452;
constexpr int LogProcessBodenTiles = 453;
constexpr int LogGetTexturesForTheGrid = 454;
constexpr int LogReadIsland = 455;
constexpr int LogGetGelaendeData = 456;
constexpr int LogGetMinenDetails = 457;
constexpr int LogGetPflanzen = 458;
constexpr int LogGetAnbau = 459;
constexpr int LogGetKontorID = 460;
constexpr int LogNoCity = 461;
constexpr int LogPlayers = 462;
constexpr int LogCityData = 463;
constexpr int LogFirstCity = 464;
constexpr int LogFurtherCity = 465;
constexpr int LogUnknownClimate = 466;
constexpr int LogNoSize = 467;
constexpr int LogCheckPalette = 468;
constexpr int LogNoSuchPalette = 469;
constexpr int LogShowPalette = 470;
constexpr int FilterArchives = 471;
constexpr int FilterIslands = 472;
constexpr int FilterBitmaps = 473;
constexpr int FilterPng = 474;
constexpr int FilterText = 475;
constexpr int SaveMapTitle = 476;
// Title of the dialog that saves the texture use counts as CSV.
constexpr int SaveResultTitle = 477;
constexpr int OpenArchiveTitle = 478;
constexpr int OpenIslandTitle = 479;
constexpr int StatusNoArchive = 480;
constexpr int FolderInParentheses = 481;
// Caption of the cancel button in the progress dialogs of the island runs.
constexpr int Cancel = 482;
constexpr int CountRowsMenu = 483;
constexpr int PaletteMissing = 484;
constexpr int NoBitmapFolder = 485;
constexpr int WritingTexture = 486;
constexpr int ExportCancelled = 487;
constexpr int PaletteWord = 488;
constexpr int NameShownCut = 489;
constexpr int IslandTooWide = 490;
constexpr int MapStatus = 491;
constexpr int NotInArchive = 492;
constexpr int SavingMap = 493;
constexpr int SavedMap = 494;
// Needs two place markers in each language: the position of the island being read, counted from 1,
// then the number of islands. The progress dialog adds the island's path on a second line.
constexpr int ReadingIsland = 495;
// Takes one value, the number of islands taken before the failure. It is shown below the failing
// file and its reason, and only if at least one island was taken.
constexpr int RunStoppedAt = 496;
// Takes two values in this order: the islands taken before the cancel, then the islands in the
// list.
constexpr int RunCancelled = 497;
constexpr int NoBitmapFolderAppend = 498;
constexpr int NotListed = 499;
// The unbroken run ends at 500. LibraryMessageLinesBase below is a literal 519 and does not follow
// from this value.
constexpr int UnexpectedError = 500;

// The lines that close the report of an accepted bitmap import.
constexpr int TakenBitmapLines[] = {215, 216, 217};

// Lines of the library messages that no earlier line says (see MessageTextLine).
constexpr int LibraryMessageLinesBase = 519;
// A complete line number, 519 + 0, which can be looked up as it is.
constexpr int BitmapTopDown = LibraryMessageLinesBase + 0;
constexpr int BitmapTooShort = LibraryMessageLinesBase + 1;

// The picture and palette formats (app/picture_formats.cpp): FormatLinesBase + offset.
constexpr int FormatLinesBase = LibraryMessageLinesBase + 2;
constexpr int FilterPictures = 0;
constexpr int FilterPalettes = 1;
constexpr int ExportPaletteCaption = 2;
constexpr int ExportPaletteHint = 3;
constexpr int ExportPaletteTitle = 4;
constexpr int BmpFilesItem = 5;
constexpr int PngFilesItem = 6;
constexpr int FormatBoxHint = 7;
constexpr int PaletteWritten = 8;

// Lines of the PNG and GIF import's messages (see MessageTextLine).
constexpr int PictureMessageLinesBase = FormatLinesBase + PaletteWritten + 1;
constexpr int PngPicture = PictureMessageLinesBase + 0;
constexpr int GifPicture = PictureMessageLinesBase + 1;
constexpr int PictureBitsPerIndex = PictureMessageLinesBase + 2;
constexpr int PictureInterlaced = PictureMessageLinesBase + 3;
constexpr int PictureColours = PictureMessageLinesBase + 4;
constexpr int PngDamaged = PictureMessageLinesBase + 5;
constexpr int GifDamaged = PictureMessageLinesBase + 6;
constexpr int PictureNoMemory = PictureMessageLinesBase + 7;
constexpr int PictureGreyscale = PictureMessageLinesBase + 8;
constexpr int PictureTruecolour = PictureMessageLinesBase + 9;
constexpr int PictureWrongSize = PictureMessageLinesBase + 10;
constexpr int GifFrameMisplaced = PictureMessageLinesBase + 11;
constexpr int GifNoColourTable = PictureMessageLinesBase + 12;
constexpr int GifNoPicture = PictureMessageLinesBase + 13;
// The last of the picture messages, 530 + 14 = 544. The palette block is counted from this
// constant, so a message added after it must replace it in PaletteMessageLinesBase, or two texts
// would share a line.
constexpr int GifFurtherFrames = PictureMessageLinesBase + 14;

// Lines of the palette file reader's messages (see MessageTextLine).
constexpr int PaletteMessageLinesBase = GifFurtherFrames + 1;
constexpr int PaletteFileEmpty = PaletteMessageLinesBase + 0;
constexpr int PaletteFileUnknown = PaletteMessageLinesBase + 1;
constexpr int PaletteJascNoVersion = PaletteMessageLinesBase + 2;
constexpr int PaletteJascBadCount = PaletteMessageLinesBase + 3;
constexpr int PaletteJascShort = PaletteMessageLinesBase + 4;
constexpr int PaletteLineNoColour = PaletteMessageLinesBase + 5;
constexpr int PaletteTooManyColours = PaletteMessageLinesBase + 6;

// One past the last line the program reads.
constexpr int End = PaletteTooManyColours + 1;

} // namespace TextLine
