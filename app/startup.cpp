// Start-up, settings file, text files, island file list and close.
#include "string_grid.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "app/paths/qt_path_text.h"
#include "app/shell/program_files.h"
#include "app/shell/settings_file.h"
#include "islandviews/island_files.h"
#include "platform/output_file.h"
#include "platform/program_folders.h"
#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"

#include <algorithm>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace {

// Brings the main window into a usable state at start and lets go of its pictures and records at
// close. FormCreate loads the text lists, then the settings, then puts the texts on the controls;
// the default paths need WorkDir and the captions need MainStrings, so the order matters. FormShow
// takes the island folder from its panel and has ListIslandFiles fill the file list. That listing
// also fills ShownPaths, through which PathOf turns a displayed text back into the real path, so
// paths shown in the window are resolved there before the disk is touched.
constexpr int RequiredMainStrings = 416;

// Caption goes through SetCaption, Hint becomes the tool tip, and Header fills a cell in row 0 of
// a grid, so the rows below the headings start at 1.
enum class Slot { Caption, Hint, Header };

// The line is used directly as an index into MainStrings, counted from 0. The control must equal
// the widget's object name, because ApplyMainStrings finds it by that name. One line may serve two
// controls: 145 goes to both owner labels, and 164 to a grid heading and a label.
struct TextUse {
    int line;
    const char* control;
    Slot slot;
    // Read for Slot::Header alone, where it picks the grid column; the other slots leave it at 0.
    int column = 0;
};

// Where each line of TMainStrings.txt goes at start-up.
// clang-format off
const TextUse kTextUses[] = {
    {2, "MainSheet", Slot::Caption}, {3, "EditorSheet", Slot::Caption},
    {11, "IslandPathButton", Slot::Caption}, {12, "IslandPathButton", Slot::Hint},
    {13, "FelderPathButton", Slot::Caption}, {14, "FelderPathButton", Slot::Hint},
    {15, "PalettePathButton", Slot::Caption}, {16, "PalettePathButton", Slot::Hint},
    {17, "TexturePathButton", Slot::Caption}, {18, "TexturePathButton", Slot::Hint},
    {31, "StringGrid1", Slot::Header, 0}, {32, "StringGrid1", Slot::Header, 1},
    {33, "StringGrid1", Slot::Header, 2}, {34, "StringGrid1", Slot::Header, 3},
    {35, "StringGrid1", Slot::Header, 4}, {36, "StringGrid1", Slot::Header, 5},
    {37, "StringGrid1", Slot::Header, 6},
    {61, "InselStatSheet", Slot::Caption}, {62, "SelectedFilelabel", Slot::Caption},
    {63, "DoItButton", Slot::Caption}, {64, "DoItButton1", Slot::Caption},
    {65, "TexUseLabel", Slot::Caption}, {66, "HighTexLabel", Slot::Caption},
    {67, "NumTexLabel", Slot::Caption}, {68, "ProblemsLabel", Slot::Caption},
    {70, "ProblemGrid", Slot::Header, 0}, {71, "ProblemGrid", Slot::Header, 1},
    {72, "ProblemGrid", Slot::Header, 2},
    {91, "PaletteSheet", Slot::Caption}, {92, "NumPLabel", Slot::Caption},
    {93, "SelctPaletteLabel", Slot::Caption}, {94, "ShowPalStatButton", Slot::Caption},
    {95, "FoundPalettesPanel", Slot::Caption}, {96, "PalUseLabel", Slot::Caption},
    {97, "ExPaletteLabel", Slot::Caption},
    {100, "SystemSheet", Slot::Caption}, {101, "UserSheet", Slot::Caption},
    {111, "NewStuffSheet", Slot::Caption}, {112, "NewTexButton", Slot::Caption},
    {113, "NewOwnerLabel", Slot::Caption}, {114, "EditTexPanel", Slot::Caption},
    {115, "EditEnlTexPanel", Slot::Caption}, {116, "NewTexNamePanel", Slot::Caption},
    {117, "EditPalettePanel", Slot::Caption}, {118, "TryPaletteButton", Slot::Caption},
    {119, "TryPaletteButton", Slot::Hint},
    {120, "AppendButton", Slot::Caption}, {121, "EditPalnrPanel", Slot::Caption},
    {131, "FelderSheet", Slot::Caption}, {132, "SelTextureLabel", Slot::Caption},
    {133, "TestOnlyCheck", Slot::Caption}, {134, "SelPaletteLabel", Slot::Caption},
    {135, "LblSelectedColor", Slot::Caption}, {136, "LblColorUnderCursor", Slot::Caption},
    {137, "FelderVersionLabel", Slot::Caption}, {138, "UpgradeButton", Slot::Caption},
    {139, "UpgradeButton", Slot::Hint},
    {140, "SaveTexturesButton", Slot::Caption}, {141, "SaveTexturesButton", Slot::Hint},
    {142, "UpgradeButton1", Slot::Caption}, {143, "UpgradeButton1", Slot::Hint},
    {144, "TestOnlyCheck", Slot::Hint},
    {145, "SelTOwnerLabel", Slot::Caption}, {145, "SelPOwnerLabel", Slot::Caption},
    {151, "IslandCheckSheet", Slot::Caption}, {152, "IslandCheckButton", Slot::Caption},
    {153, "IslandTexLabel", Slot::Caption}, {154, "IslandSizeLabel", Slot::Caption},
    {155, "TileSizeLabel", Slot::Caption}, {156, "BmpRadio", Slot::Caption},
    {157, "FruchtRadio", Slot::Caption}, {158, "HeightRadio", Slot::Caption},
    {159, "FullViewButton", Slot::Caption},
    {160, "InselTexGrid", Slot::Header, 0}, {161, "InselTexGrid", Slot::Header, 1},
    {162, "InselTexGrid", Slot::Header, 2}, {164, "InselTexGrid", Slot::Header, 3},
    {163, "OldTexIDLabel", Slot::Caption}, {164, "NewTexIDLabel", Slot::Caption},
    {281, "NewIslandButton", Slot::Caption}, {282, "ExIslandButton", Slot::Caption},
    {291, "NewNameLabel", Slot::Caption}, {292, "BrushBox", Slot::Caption},
    {293, "RadioButton1", Slot::Caption}, {294, "RadioButton2", Slot::Caption},
    {295, "ISizeLabel", Slot::Caption}, {295, "Label1", Slot::Caption},
    {296, "RadioButton3", Slot::Caption}, {297, "Label2", Slot::Caption},
    {298, "DichteLabel", Slot::Caption},
    {299, "TiereLabel", Slot::Caption}, {300, "StufenLabel", Slot::Caption},
    {311, "MinenSheet", Slot::Caption},
    {312, "MinenGrid", Slot::Header, 0}, {313, "MinenGrid", Slot::Header, 1},
    {314, "MinenGrid", Slot::Header, 2}, {315, "MinenBergeLabel", Slot::Caption},
    {331, "AbbauSheet", Slot::Caption}, {332, "MinenOrteLabel", Slot::Caption},
    {351, "BuildingSheet", Slot::Caption}, {352, "StadtListenLabel", Slot::Caption},
    {353, "BauOrteLabel", Slot::Caption},
    {381, "PflanzenSheet", Slot::Caption}, {382, "Randbedingungen", Slot::Caption},
    {383, "MinHeightLabel", Slot::Caption}, {384, "MaxHeightLabel", Slot::Caption},
    {385, "MinFertilityLabel", Slot::Caption}, {386, "MaxFertilityLabel", Slot::Caption},
    {387, "NumTreesPanel", Slot::Caption}, {388, "MitUeberCheck", Slot::Caption},
    {389, "VerteilSheet", Slot::Caption}, {390, "ZufallRadio", Slot::Caption},
    {391, "RegionRadio", Slot::Caption}, {392, "VerteilButton", Slot::Caption},
    {393, "LoeschButton", Slot::Caption}, {394, "EinzelRadio", Slot::Caption},
    {395, "OriLabel", Slot::Caption}, {396, "ClearAllLabel", Slot::Caption},
    {411, "GelaendeSheet", Slot::Caption},
    {412, "GelaendeGrid", Slot::Header, 0}, {413, "GelaendeGrid", Slot::Header, 1},
    {414, "GelaendeGrid", Slot::Header, 2}, {415, "GelaendeGrid", Slot::Header, 3},
};
// clang-format on

// The user's language is German when the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty starts with "de" (de_DE.UTF-8, de_AT, de).
bool UserLanguageIsGerman() {
    // The order of the names decides. With LC_ALL empty, LC_MESSAGES=en_US and LANG=de_DE the
    // answer is false, because LC_MESSAGES is the first with a value and LANG is not looked at.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) {
            return value.startsWith("de");
        }
    }
    return false;
}

// A tab page's caption is its tab's text.
bool SetTabCaption(QWidget* page, const QString& text) {
    // The walk upwards is needed because QTabWidget keeps its pages in an inner stacked widget, so
    // the tab widget is not a page's direct parent.
    for (QWidget* p = page->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            const int index = tabs->indexOf(page);
            if (index >= 0) {
                tabs->setTabText(index, text);
                return true;
            }
            // The nearest tab widget settles it. A label or button lying on a page is not a page
            // itself, so indexOf gives -1 and the search stops here; the tab it lies on keeps its
            // text.
            return false;
        }
    }
    return false;
}

void SetCaption(QWidget* widget, const QString& text) {
    // Tried first because a tab page is neither button, label nor group box: it would fall through
    // to setWindowTitle, which does not change the text on its tab.
    if (SetTabCaption(widget, text)) {
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else {
        widget->setWindowTitle(text);
    }
}

} // namespace

QString TForm1::SettingsFile() const {
    // Beside the text files when they are the program's own and may be written; an
    // installed program (its text files in share/quarnite) keeps them in the user's
    // configuration folder, root's too, so removing the package leaves nothing behind.
    const std::filesystem::path folder = PathOf(ProgramDir);
    if (!TexGlobals::IsInstalledTextFolder(folder.string()) && !Platform::FolderWriteAccess(folder)) {
        return ProgramDir + QStringLiteral("Quarnite.ini");
    }
    const std::filesystem::path config = Platform::UserConfigFolder();
    std::error_code error;
    std::filesystem::create_directories(config, error);
    return QtPathText::ArgumentText((config / "Quarnite.ini").c_str());
}

// Returns false only when the file is not found, and then leaves the list as it was. A file that
// exists but cannot be read throws IoError instead, so a caller has to deal with both.
bool TForm1::LoadTextList(const QString& fileName, QStringList& list) {
    std::error_code error;
    if (!std::filesystem::exists(PathOf(fileName), error)) {
        return false;
    }
    // Read a line at a time: a huge or damaged file costs its reading time, not its size
    // in memory. Far more lines than the program uses are kept (TMainStrings.txt needs
    // 416, a building list a few hundred).
    constexpr std::size_t MostLines = 1 << 16;
    // Cleared only once the file is known to exist. If reading then throws, the list is left empty
    // and not with its earlier lines.
    list.clear();
    for (std::string& line : TexGlobals::ReadTextFileLines(PathOf(fileName), MostLines)) {
        list.append(QString::fromStdString(line));
    }
    return true;
}

bool TForm1::FormCreate() {
    NoArchiveLoaded = true;
    ProgramDir = QDir(ProgramDir).absolutePath();
    if (!ProgramDir.endsWith(QLatin1Char('/'))) {
        ProgramDir += QLatin1Char('/');
    }
    WorkDir = ProgramDir;

    // FormCreate runs before the event loop, where nothing would catch an error: a text
    // file that is there but cannot be read ends the start as a missing one does.
    try {
        // German users get the German texts when they lie beside the English ones.
        const QString german = ProgramDir + QStringLiteral("TMainStrings.de.txt");
        TextsAreGerman = UserLanguageIsGerman() &&
                         QFileInfo::exists(ProgramDir + QStringLiteral("TMainStrings.txt")) &&
                         QFileInfo::exists(german);
        if (TextsAreGerman) {
            LoadTextList(german, MainStrings);
        } else if (!LoadTextList(ProgramDir + QStringLiteral("TMainStrings.txt"), MainStrings)) {
            dialogs_.message(this, QStringLiteral("File TMainStrings.txt not found"));
            return false;
        }
        if (!LoadTextList(ProgramDir + QStringLiteral("Buildings.txt"), BuildingTable)) {
            dialogs_.message(this, QStringLiteral("File Buildings.txt not found"));
            return false;
        }
    } catch (const Platform::IoError& error) {
        dialogs_.message(this, QtPathText::ShownPath(error.file()) + QStringLiteral(": ") +
                                   QString::fromStdString(error.reason()));
        return false;
    }
    MainStringsInFile = MainStrings.size();
    if (MainStrings.size() < RequiredMainStrings) {
        while (MainStrings.size() < RequiredMainStrings) {
            MainStrings.append(QString());
        }
        dialogs_.message(this,
                         QStringLiteral("TMainStrings.txt has %1 lines, but the program needs at least %2. "
                                        "The missing captions are shown empty, the missing messages in "
                                        "English.")
                             .arg(MainStringsInFile)
                             .arg(RequiredMainStrings));
    }

    std::error_code noSettings;
    if (!std::filesystem::exists(PathOf(SettingsFile()), noSettings)) {
        WriteSettings(false);
    }
    ReadSettings();
    ApplyMainStrings();

    ApplyWindowTexts();
    ApplyPictureFormatTexts();
    BuildMenuBar();
    ShowArchiveStatus();

    SwatchColourList.clear();
    verybigb = QImage(256, 256, QImage::Format_RGB888);
    verybigb.fill(Qt::white);
    TexGlobals::ReleasePalettes(State);
    TexGlobals::ReleaseTextures(State);
    // The island map starts as a plain white square.
    CreateIslandMap();
    return true;
}

void TForm1::ApplyMainStrings() {
    // Captions are the file's lines as they are, empty where the file has none.
    const auto caption = [this](int line) { return MainStrings.value(line); };
    setWindowTitle(caption(1));
    // The rows must exist before the table below writes headings into row 0. StringGrid1 gets one
    // row beneath its headings, InselTexGrid the heading row alone.
    StringGrid::SetRowCount(ui->StringGrid1, 2);
    StringGrid::SetRowCount(ui->InselTexGrid, 1);
    for (const TextUse& use : kTextUses) {
        auto* widget = findChild<QWidget*>(QString::fromLatin1(use.control));
        // A name in the table without a matching widget is skipped, so removing a control from the
        // form does not break the start; its line is then simply not shown.
        if (widget == nullptr) {
            continue;
        }
        const QString text = caption(use.line);
        switch (use.slot) {
        case Slot::Caption:
            SetCaption(widget, text);
            break;
        case Slot::Hint:
            widget->setToolTip(text);
            break;
        case Slot::Header:
            if (auto* grid = qobject_cast<QTableWidget*>(widget)) {
                StringGrid::SetCell(grid, 0, use.column, text);
            }
            break;
        }
    }
    StringGrid::SetRowCount(ui->GelaendeGrid, 2);
    ApplyWhereTexts();
}

void TForm1::ApplyWindowTexts() {
    const auto headers = [this](QTableWidget* grid, std::initializer_list<int> lines) {
        int column = 0;
        for (const int line : lines) {
            StringGrid::SetCell(grid, 0, column++, MainString(line));
        }
    };
    using namespace TextLine;
    headers(ui->StadtListenGrid, {CityName, CityX, CityY, CitySize, CityData, CityId});
    headers(ui->BuildingGrid,
            {BuildingName, BuildingId, BuildingX, BuildingY, BuildingWidth, BuildingDepth, BuildingNumber});
    headers(ui->BRResultGrid, {UseTexture, UseTotal, UseQuarter1, UseQuarter2, UseQuarter3, UseQuarter4});
    headers(ui->AbbauGrid, {MiningDirection, MiningX, MiningY});
    ui->StadtListenGrid->setToolTip(MainString(CityGridHint));
    // Technical values keep their columns, explained where the header is.
    for (int column = 2; column <= 4; ++column) {
        if (QTableWidgetItem* header = ui->StringGrid1->horizontalHeaderItem(column)) {
            header->setToolTip(MainString(OffsetsTip));
        }
    }
    if (QTableWidgetItem* header = ui->StadtListenGrid->horizontalHeaderItem(4)) {
        header->setToolTip(MainString(CityDataTip));
    }
    ui->StatusPanel->setWordWrap(true);
    // The button that would clear all plants shows its picture; its label says the rest.
    ui->KillAllButton->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ui->NumFilesLabel->setText(MainString(IslandNumberLabel));
    // The number counts from 0, as the list does; the tool tip says so.
    ui->NumFilesLabel->setToolTip(MainString(IslandNumberTip));
    ui->NumFilesPanel->setToolTip(MainString(IslandNumberTip));
    // The new-texture page's colour under the mouse is captioned as the archive page's.
    ui->LblColorUnderCursor1->setText(MainString(136));
    ui->PosXLabel->setText(MainString(PosX));
    ui->PosYLabel->setText(MainString(PosY));
    ui->Label30->setText(MainString(PlantRotation));
    ui->Label23->setText(MainString(PlantId));
    ui->SaveMapButton->setText(MainString(SaveMapButton));
    const int climates[] = {ClimatePolar,   ClimateTundra, ClimateNorth,
                            ClimatePrairie, ClimateJungle, ClimateSteppe};
    for (int i = 0; i < ui->NewTypeListBox->count() && i < 6; ++i) {
        ui->NewTypeListBox->item(i)->setText(MainString(climates[i]));
    }
    // The reference table of problem textures: its notes in the user's language.
    for (int row = 1; row < StringGrid::RowCount(ui->ProblemGrid); ++row) {
        const QString note = StringGrid::Cell(ui->ProblemGrid, row, 2);
        if (note.startsWith(QStringLiteral("identisch mit "))) {
            StringGrid::SetCell(ui->ProblemGrid, row, 2, MainString(SameAs).arg(note.mid(14)));
        } else if (note == QStringLiteral("unbenutzt")) {
            StringGrid::SetCell(ui->ProblemGrid, row, 2, MainString(Unused));
        }
    }
    for (QTableWidget* grid : findChildren<QTableWidget*>()) {
        StringGrid::FitColumns(grid);
    }
    // The reference table never changes: its columns take just what its texts need, which
    // leaves the texture counts beside it the room for their six columns.
    ui->ProblemGrid->resizeColumnsToContents();
    // The texture counts are read across a row.
    // Where the page has room, the grid shows all six; on a small screen it scrolls sideways
    // and keeps the ID, the total and the first quarter in view.
    QTableWidget* counts = ui->BRResultGrid;
    int width = 2 * counts->frameWidth();
    for (int c = 0; c < std::min(3, counts->columnCount()); ++c) {
        width += counts->columnWidth(c);
    }
    counts->setMinimumWidth(width);
}

// Does nothing once an archive is loaded, so a later status text is not overwritten.
void TForm1::ShowArchiveStatus() {
    if (NoArchiveLoaded) {
        // The first step, named by its button.
        ui->StatusPanel->setText(MainString(TextLine::StatusNoArchive).arg(ui->FelderPathButton->text()));
    }
}

QString TForm1::ProgressLineText(const TexGlobals::IslandProgress& event) const {
    // Each step of opening an island in the user's language.
    using namespace TextLine;
    using TexGlobals::IslandStep;
    switch (event.step) {
    case IslandStep::ProcessBodenTiles:
        return MainString(LogProcessBodenTiles);
    case IslandStep::GetTexturesForTheGrid:
        return MainString(LogGetTexturesForTheGrid);
    case IslandStep::ReadIsland:
        return MainString(LogReadIsland);
    case IslandStep::UnknownClimate:
        return MainString(LogUnknownClimate).arg(event.first);
    case IslandStep::GetGelaendeData:
        return MainString(LogGetGelaendeData);
    case IslandStep::GetMinenDetails:
        return MainString(LogGetMinenDetails);
    case IslandStep::GetPflanzen:
        return MainString(LogGetPflanzen);
    case IslandStep::GetAnbau:
        return MainString(LogGetAnbau);
    case IslandStep::GetKontorID:
        return MainString(LogGetKontorID);
    case IslandStep::NoCity:
        return MainString(LogNoCity);
    case IslandStep::Players:
        return MainString(LogPlayers).arg(event.first);
    case IslandStep::CitySearch:
        // A search that found no byte to name (a range that ends before the file starts)
        // is shown in the reader's own words.
        if (event.first < 0 || event.second < 0) {
            break;
        }
        return MainString(LogCityData).arg(event.first).arg(event.second);
    case IslandStep::FirstCity:
        return MainString(LogFirstCity);
    case IslandStep::FurtherCity:
        return MainString(LogFurtherCity);
    case IslandStep::NoSize:
        return MainString(LogNoSize);
    }
    return QString::fromStdString(TexGlobals::IslandProgressLine(event));
}

void TForm1::WriteSettings(bool panelMode) {
    QString felder, islands, palettes, textures;
    if (panelMode) {
        felder = ui->FelderPathPanel->text();
        islands = ui->InselPathPanel->text();
        palettes = ui->PalettePathPanel->text();
        textures = ui->TexturePathPanel->text();
    } else {
        felder = WorkDir;
        islands = WorkDir + QStringLiteral("Islands");
        palettes = WorkDir + QStringLiteral("GFXPalettes");
        textures = WorkDir + QStringLiteral("GFXImages");
    }
    const QStringList lines = {
        QStringLiteral("[PGM-INFO]"),           QStringLiteral("Author=Quarnite developers"),
        QStringLiteral("Date=October 2020"),    QStringLiteral("Version=1"),
        QStringLiteral("[PGM-PATHS]"),          QStringLiteral("Felder=") + felder,
        QStringLiteral("Islands=") + islands,   QStringLiteral("Palettes=") + palettes,
        QStringLiteral("Textures=") + textures,
    };
    // The paths are file names: their bytes go in as they are (a folder whose name is not
    // UTF-8 included), so they read back as the same names.
    QByteArray bytes;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const bool path = line.startsWith(QLatin1String("Felder=")) || line.startsWith(QLatin1String("Islands=")) ||
                          line.startsWith(QLatin1String("Palettes=")) || line.startsWith(QLatin1String("Textures="));
        if (path) {
            bytes += line.left(eq + 1).toUtf8();
            bytes += QByteArray::fromStdString(QtPathText::LocalPath(line.mid(eq + 1)).native());
        } else {
            bytes += line.toUtf8();
        }
        bytes += "\r\n";
    }
    // A settings file that cannot be written is reported; the program goes on with
    // the values it has.
    try {
        Platform::WriteFileWhole(PathOf(SettingsFile()), reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size()));
    } catch (const Platform::IoError& error) {
        dialogs_.message(this, QtPathText::ShownText(SettingsFile()) + QStringLiteral(": ") +
                                   QString::fromStdString(error.reason()));
    }
}

void TForm1::ReadSettings() {
    TexGlobals::SettingsPaths paths;
    std::error_code noSettings;
    if (std::filesystem::exists(PathOf(SettingsFile()), noSettings)) {
        try {
            paths = TexGlobals::ReadSettingsFile(PathOf(SettingsFile()));
        } catch (const Platform::IoError& error) {
            // An unreadable settings file leaves the panels empty; the user can choose again.
            dialogs_.message(this, QtPathText::ShownText(SettingsFile()) + QStringLiteral(": ") +
                                       QString::fromStdString(error.reason()));
        }
    }
    // Bytes that are not UTF-8 stay what they are (see ArgumentText), so the panels' paths
    // name the same folders.
    ui->FelderPathPanel->setText(QtPathText::ArgumentText(paths.felder.c_str()));
    ui->InselPathPanel->setText(QtPathText::ArgumentText(paths.islands.c_str()));
    ui->PalettePathPanel->setText(QtPathText::ArgumentText(paths.palettes.c_str()));
    ui->TexturePathPanel->setText(QtPathText::ArgumentText(paths.textures.c_str()));
}

std::filesystem::path TForm1::PathOf(const QString& shown) const {
    const auto listed = ShownPaths.constFind(shown);
    return listed != ShownPaths.constEnd() ? *listed : QtPathText::LocalPath(shown);
}

std::vector<std::filesystem::path> TForm1::PathsOf(const QStringList& shown) const {
    std::vector<std::filesystem::path> paths;
    paths.reserve(static_cast<std::size_t>(shown.size()));
    for (const QString& text : shown) {
        paths.push_back(PathOf(text));
    }
    return paths;
}

void TForm1::ListIslandFiles(const QString& folder) {
    // Only a folder lists anything; a missing folder or a file name is reported below.
    const std::filesystem::path local = PathOf(folder);
    std::error_code error;
    IslandViews::IslandFileScan scan;
    if (std::filesystem::is_directory(local, error)) {
        scan = IslandViews::FindIslandFiles({local});
    }
    QStringList lines;
    QSet<QString> seen;
    QHash<QString, std::filesystem::path> shownPaths;
    for (const std::filesystem::path& file : scan.files) {
        // A name that is not UTF-8 is shown with U+FFFD and PathOf finds it again; two
        // names that show alike could not be told apart by their line.
        const QString shown = QtPathText::ShownPath(file);
        if (seen.contains(shown)) {
            scan.problems.push_back({file, "shows as the same text as another island's name"});
            continue;
        }
        seen.insert(shown);
        if (QtPathText::LocalPath(shown) != file) {
            shownPaths.insert(shown, file);
        }
        lines.append(shown);
    }
    if (!scan.problems.empty()) {
        QStringList names;
        for (const IslandViews::ScanProblem& problem : scan.problems) {
            names.append(QtPathText::ShownPath(problem.path) + QStringLiteral(": ") +
                         QString::fromStdString(problem.reason));
        }
        ShowError(MainString(TextLine::NotListed).arg(folder).arg(scan.problems.size()) + QLatin1Char('\n') +
                  names.join(QLatin1Char('\n')));
    }
    if (lines.isEmpty()) {
        // Line 203 says that nothing was found; the folder in parentheses says where. The
        // folder shown before, its list and the saved one stay, so a later write of the
        // settings keeps the folder that holds islands.
        ShowError(MainString(TextLine::FolderInParentheses).arg(MainString(203), folder));
        return;
    }
    ui->InselPathPanel->setText(folder);
    ShownPaths = std::move(shownPaths);
    ui->InselMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm1::connectFolderButtons() {
    connect(ui->TexturePathButton, &QPushButton::clicked, this,
            [this] { guarded([this] { TexturePathButtonClick(); }); });
    connect(ui->PalettePathButton, &QPushButton::clicked, this,
            [this] { guarded([this] { PalettePathButtonClick(); }); });
}

void TForm1::TexturePathButtonClick() {
    const QString folder =
        dialogs_.chooseFolder(this, MainString(TextLine::ChooseTextureFolder), ui->TexturePathPanel->text());
    if (folder.isEmpty()) {
        return;
    }
    ui->TexturePathPanel->setText(folder);
    WriteSettings(true);
    // The map's tiles come from this folder: the pictures of the one before go.
    ReloadTilePictures();
}

void TForm1::PalettePathButtonClick() {
    const QString folder =
        dialogs_.chooseFolder(this, MainString(TextLine::ChoosePaletteFolder), ui->PalettePathPanel->text());
    if (folder.isEmpty()) {
        return;
    }
    ui->PalettePathPanel->setText(folder);
    WriteSettings(true);
}

// The path usually comes from ReadSettings, which FormCreate has run by then.
void TForm1::FormShow() {
    if (!ui->InselPathPanel->text().isEmpty()) {
        ListIslandFiles(ui->InselPathPanel->text());
    }
}

// Drops the pictures, the swatch colours and the palette and texture records. Assigning an empty
// QImage gives up this object's hold on its pixels, so verybigb is a null image afterwards and
// must not be drawn on.
void TForm1::FormClose() {
    verybigb = QImage();
    IslandMap = IslandMapPicture{};
    SwatchColourList.clear();
    TexGlobals::ReleasePalettes(State);
    TexGlobals::ReleaseTextures(State);
}
