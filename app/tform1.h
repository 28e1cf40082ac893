#pragma once
// TForm1: the main window. Holds the start-up state, the game-data state and one
// slot per handler; handler bodies run through guarded() so no exception ever
// reaches the event loop.
#include "dialogs.h"
#include "imaging/texture_export.h"

#include "islandmap/image_data_list.h"
#include "islandmap/island_map_renderer.h"
#include "islandviews/texture_cells.h"
#include "islandviews/texture_use.h"
#include "texglobals/message_line.h"
#include "platform/io_error.h"
#include "texglobals/island_progress.h"
#include "texglobals/state.h"
#include "text_lines.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TForm1;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QPlainTextEdit;
class QProgressDialog;
class QTableWidget;
namespace IslandViews {
struct RunOutcome;
struct IslandReport;
} // namespace IslandViews
class ColourSwatchGrid;

class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    // programDir: the folder of the program (with or without a trailing separator);
    // the text files and Quarnite.ini are read there.
    TForm1(Dialogs& dialogs, const QString& programDir, QWidget* parent = nullptr);
    ~TForm1() override;

    // The start-up sequence. Returns false when the process must end (a text file is
    // missing); the caller then exits with code 0 without showing the window.
    bool FormCreate();

    Ui::TForm1* form() const { return ui.get(); }
    TexGlobals::State& state() { return State; }
    const QStringList& mainStrings() const { return MainStrings; }
    // Line `line` of TMainStrings.txt; for a line the file lacks, the program's own
    // (English) text, so no message is ever empty.
    QString MainString(int line) const;
    bool noArchiveLoaded() const { return NoArchiveLoaded; }
    const QString& programDir() const { return ProgramDir; }
    const QString& workDir() const { return WorkDir; }
    // The island map as the window shows it: its side in pixels, and any part of it drawn
    // as a picture (what MyCanvas paints there).
    int islandMapSide() const { return IslandMap.side; }
    QImage islandMapPicture(const QRect& region);
    // The cells highlighted on the map, row by row, and the one stepped to last (-1 for none).
    const std::vector<IslandViews::TextureCell>& highlightedCells() const { return highlightCells_; }
    int highlightedCellIndex() const { return highlightIndex_; }
    // Called with the map's progress dialog once it shows, before the map is drawn into
    // the file; tests cancel the save through it.
    void setMapSaveHook(std::function<void(QProgressDialog&)> hook) { mapSaveHook_ = std::move(hook); }

    // Runs action once the window is on the screen (at once when it already is), so a
    // message box it shows stands in front of a drawn window.
    void RunWhenShown(std::function<void()> action);
    // True while something waits for the window to be on the screen.
    bool waitingForShow() const { return !whenShown_.empty(); }
    bool islandMapDrawn() const { return IslandMap.drawn; }
    // A library's progress line in the user's language.
    QString ProgressLineText(const TexGlobals::IslandProgress& event) const;
    // A library message in the user's language, with its values.
    QString MessageText(const TexGlobals::MessageLine& line) const;
    QString MessageText(TexGlobals::Message message) const {
        return MessageText(TexGlobals::MessageLine{message, {}, {}});
    }
    // True when the German texts (TMainStrings.de.txt) were read.
    bool textsAreGerman() const { return TextsAreGerman; }

    void WriteSettings(bool panelMode);
    void ReadSettings();
    void ListIslandFiles(const QString& folder);

    // Runs a handler body; an exception becomes a message box and the window goes on.
    template <typename F> void guarded(F&& body);

  public slots:
    void IslandPathButtonClick();
    void FelderPathButtonClick();
    void NewTypeListBoxClick();
    void StringGrid1MouseUp(int x, int y);
    void SaveTexturesButtonClick();
    void mbColorPalette2Click();
    void mbColorPalette1MouseMove();
    void mbColorPalette1SelColorChange();
    void mbEditColorPaletteMouseMove();
    void tlImageMouseUp(int x, int y);
    void RemoveItemClick();
    void ShowPalStatButtonClick();
    // The tag of the button chooses: 1 the selected island, anything else the island list.
    void DoItButtonClick(const QObject* button);
    void InselMemoClick();
    void BRResultGridClick(QTableWidget* grid);
    // mode: the tag of the button, 1 (UpgradeButton) or 2 (UpgradeButton1).
    void UpgradeButtonClick(int mode);
    void NewTexButtonClick();
    void TryPaletteButtonClick();
    void AppendButtonClick();
    void TileSizeSpinChange();
    void SimpleRadioChange();
    void MinenColPanelClick(QLabel* panel);
    void MyCanvasMouseUp(int x, int y);
    void FullViewButtonClick();
    void SaveIslandMapClick();
    void IslandCheckButtonClick();
    // The mouse-up of InselTexGrid and GelaendeGrid: picks the clicked group of `grid`.
    void InselTexGridMouseUp(QTableWidget* grid, int x, int y);
    void StadtListenGridMouseUp(int x, int y);
    // Opens the island on the double-clicked line of the island list.
    void InselMemoDblClick(int x, int y);
    // Highlights on the map the group of the selected row of InselTexGrid, and the four
    // problem groups while their switch is on.
    void UpdateTextureHighlight();
    // Scrolls the map to the next (step 1) or previous (step -1) highlighted cell.
    void StepHighlightedCell(int step);
    void HighlightColPanelClick();
    // Lists the islands of the last texture-use run that hold group, most tiles first.
    void ShowIslandsWithGroup(int group);
    // Opens island `row` (0 the first) of that list with its group highlighted.
    void DrillIslandDblClick(int row);

  public:
    void LoadTextureArchive();
    // Reads the archive fileName as if the user had chosen it in the dialog.
    void LoadTextureArchive(const QString& fileName);
    // Opens what the command line or a drop names: archives (*.tex) first, each as if
    // chosen with FelderPathButton, then folders, each becoming the island folder, then
    // islands (*.scp), each opened as the island check opens one. Every path that cannot
    // be opened gets its own message; the others are opened all the same.
    void OpenGivenFiles(const QStringList& paths);
    // Resets the island state and the island pages, loads the file and opens it.
    void CheckIsland(const QString& fileName);
    // Islands are opened only once an archive has been read (the palette count shows it);
    // without one, says so and returns false.
    bool ArchiveReadForIslands();
    // Reads the island in IslandBuffer and shows it; the map steps run in their place.
    void OpenIsland(const QString& fileName, bool showResults);
    void RenderTexture(bool newSource);
    void ShowTextureLabels(int id);
    void ShowCurrentPaletteSwatches();
    // position 1..70 names the grid mbColorPalette<position + 1>; others name none.
    void ShowPaletteInSwatchGrid(int position, const TexGlobals::PaletteRecord* palette, bool newSource);
    void UpgradeArchive(int mode);
    void MarkUsedRows();
    void ImportBitmap();
    // Shows the archive palette with that ID in mbEditColorPalette, or the imported one
    // for a negative ID or an ID no palette has.
    void ShowPaletteInEditor(int paletteId);
    void AppendTexture();
    void CreateIslandMap();
    void GetTexturesForTheGrid();
    void DrawIslandMap();
    void MyCanvasPaint(QPainter& painter, const QRect& rect);
    // Changes the tile size by steps zoom steps keeping the map point at anchor (canvas
    // pixels) where it is on screen; without an anchor, the middle of the view.
    void ZoomIslandMap(int steps, std::optional<QPoint> anchor);
    // Shows the cell under the mouse at (x, y) of MyCanvas in MapStatusLabel.
    void ShowMapCell(int x, int y);
    // Forgets the highlight and turns the problem switch off (another island is opened).
    void ClearTextureHighlight();
    // Keeps each island's texture use of a statistics run for the list of islands by group.
    void KeepIslandTextureUse(const QStringList& islands, const IslandViews::TextureUseResult& result);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormShow();
    void FormClose();
    // The palette swatches and the texture page after an archive choice.
    void ShowArchivePalettes();
    void OpenGivenIsland(const QString& fileName);
    // Files dropped anywhere on the window, on a memo or an edit too, go to OpenGivenFiles.
    void AcceptFileDrops();
    void ConnectHandlers();
    void connectSwatchGrids();
    void connectStatisticsPages();
    void connectUpgradeButtons();
    void connectNewStuffPage();
    void connectMapPage();
    void connectIslandPage();
    void connectTextureHighlight();
    void connectIslandsWithTexture();
    // What the map's status line says about cell (row, column) of the map's island.
    QString MapCellText(int row, int column) const;
    // The highlight fields of the map's style from the current highlight.
    void ApplyHighlight(IslandViews::MapStyle& style) const;
    // The texts of the highlight's controls and of the list of islands holding a texture.
    void ApplyWhereTexts();
    // Repaints the part of the map that is visible in its scroll area.
    void RepaintVisibleMap();
    void ShowIslandTextures(const IslandViews::IslandReport& report);
    void ShowSettlement(const IslandViews::IslandReport& report);
    // The island paths of InselMemo, one per line.
    QStringList IslandList() const;
    // The one place where a text the window shows becomes a path again: the file the
    // window listed under that text (its name may hold bytes that are not UTF-8, shown as
    // U+FFFD), else the text's own bytes.
    std::filesystem::path PathOf(const QString& shown) const;
    std::vector<std::filesystem::path> PathsOf(const QStringList& shown) const;
    // Says why a statistics run over `islands` islands ended early, if it did.
    void ReportRunEnd(const IslandViews::RunOutcome& outcome, qsizetype islands);
    ColourSwatchGrid* SwatchGrid(int number) const;
    void ApplyMainStrings();
    // The texts the window writes itself (grid headers, list items, labels) from their lines.
    void ApplyWindowTexts();
    // The status line and the texture page after an archive was read, or while none is.
    void ShowArchiveStatus();
    void RunShownActions(int triesLeft);
    bool LoadTextList(const QString& fileName, QStringList& list);
    void ShowError(const QString& text);
    void SelectTextureRow(int row);
    QString SettingsFile() const;
    QList<QColor> ColoursOf(const std::array<uint32_t, 256>& displayColours) const;

    Dialogs& dialogs_;
    std::unique_ptr<Ui::TForm1> ui;
    TexGlobals::State State;

    // Start-up state.
    QString ProgramDir;
    QString WorkDir;
    std::filesystem::path ArchiveFile; // the archive last read, an input of every export
    QStringList MainStrings;
    qsizetype MainStringsInFile = 0; // lines TMainStrings.txt held before it was padded
    QStringList BuildingTable;
    QList<QColor> SwatchColourList;
    IslandViews::ImageDataList ImageDataList; // kept for the whole run
    // Listed files whose shown text does not spell their name (see PathOf).
    QHash<QString, std::filesystem::path> ShownPaths;
    QImage verybigb;
    // The island map. It is drawn region by region when MyCanvas paints, from what the
    // last DrawIslandMap took: the style and the island's layers and marks, so the map
    // shows that drawing until the next one, whatever happens to the open island.
    struct IslandMapPicture {
        int side = 400;
        bool drawn = false; // white until the first drawing
        IslandViews::MapGeometry geometry;
        IslandViews::MapStyle style;
        std::shared_ptr<const TexGlobals::State> island; // layers and mark lists only
    };
    IslandMapPicture IslandMap;
    // One copy of the open island's layers and marks, made by the first drawing after the
    // island changed and shared, read-only, by every drawing and map save until the next.
    std::shared_ptr<const TexGlobals::State> mapIsland_;
    IslandViews::IslandMapRenderer MapRenderer;
    std::function<void(QProgressDialog&)> mapSaveHook_;
    bool savingMap_ = false;
    std::atomic<bool>* mapSaveCancel_ = nullptr; // the running map save's cancel flag
    bool closeAfterMapSave_ = false;             // the window was closed during a map save
    QImage mapPaintBuffer_;
    uint16_t MapTileSize = 18; // edge of one tile in the island map, in pixels
    // The texture highlight: the groups, their cells on the map's island, the cell
    // stepped to, the colour, and the controls beside the map made for it.
    IslandViews::GroupSet highlightGroups_;
    std::vector<IslandViews::TextureCell> highlightCells_;
    int highlightIndex_ = -1;
    QColor highlightColour_ = QColor(0, 255, 255);
    QLabel* highlightColourPanel_ = nullptr;
    QLabel* highlightCountLabel_ = nullptr;
    QPushButton* previousCellButton_ = nullptr;
    QPushButton* nextCellButton_ = nullptr;
    QCheckBox* problemTexturesCheck_ = nullptr;
    // The islands of the last texture-use run and each one's groups, for the list of the
    // islands that hold a group.
    QStringList runIslands_;
    std::vector<std::vector<IslandViews::TextureUseRow>> runIslandRows_;
    QLabel* drillGroupLabel_ = nullptr;
    QComboBox* drillGroupCombo_ = nullptr;
    QTableWidget* drillIslandGrid_ = nullptr;
    bool NoArchiveLoaded = true;
    bool TextsAreGerman = false;
    bool shownOnce_ = false;
    // While the window comes up, messages wait until it is drawn.
    bool deferMessages_ = false;
    QStringList deferredMessages_;
    // The folder of the last map saved since the program started; empty before.
    QString lastMapSaveFolder_;
    std::vector<std::function<void()>> whenShown_;

    // ---- Picture and palette formats (app/picture_formats.cpp) ----
  public:
    // The files the texture export and the append write, as the window's choice says.
    Imaging::PictureFileFormat pictureFileFormat() const;
    void setPictureFileFormat(Imaging::PictureFileFormat format);
    // The import of a palette PNG or a GIF, its picture decoded by the library; false for
    // any other file, which the bitmap road takes. Its lines go to GenMemo.
    bool ImportIndexedPicture(std::span<const uint8_t> bytes);
  public slots:
    // "Export palette..." for the palette the archive page shows (CurColorPtr).
    void ExportPaletteButtonClick();
    // The same on the palette pages, for the palette last clicked (SelectedPalettePanel).
    void ExportSelectedPaletteButtonClick();

  private:
    void connectPictureFormats();
    void ApplyPictureFormatTexts();
    void ExportPalette(const TexGlobals::PaletteRecord* palette);
    Imaging::PictureFileFormat pictureFileFormat_ = Imaging::PictureFileFormat::Bmp;
    QComboBox* exportFormatBox_ = nullptr;
    QComboBox* appendFormatBox_ = nullptr;
    QPushButton* exportPaletteButton_ = nullptr;
    QPushButton* exportSelectedPaletteButton_ = nullptr;
    // ---- end of picture and palette formats ----
};

template <typename F> void TForm1::guarded(F&& body) {
    try {
        body();
    } catch (const Platform::IoError& error) {
        ShowError(QString::fromStdString(error.file()) + QStringLiteral(": ") +
                  QString::fromStdString(error.reason()));
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(MainString(TextLine::UnexpectedError));
    }
}
