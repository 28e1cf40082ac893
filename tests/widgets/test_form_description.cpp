// The main window description (tform1.ui) and the two text files beside the program.
#include "widget_tests.h"

#include "app/widgets/colour_preview.h"
#include "app/widgets/colour_swatch_grid.h"
#include "app/widgets/picture_panel.h"
#include "ui_tform1.h"

#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringDecoder>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Kind tells the tests what a control is meant to be, more finely than its Qt class does. Panel,
// Label and Image all map to QLabel in ClassOf, yet a Panel must also have a sunken frame, and a
// Page takes its visible text from the tab widget around it.
enum class Kind {
    Button, Panel, Label, Memo, Grid, Spin, Edit, Check, Radio, List, Group, Tabs, Page, Image, Canvas,
    Slider, Scroll, Swatch, Preview
};

// One expected control, looked up in the window by its object name. A null page or text means that
// property is not compared.
struct Control {
    const char* name;
    Kind kind;
    // Looked up by object name like the control itself, so it may also name another container:
    // RadioButton1 gives the group box BrushBox here, and MyCanvas gives CanvasScroller.
    const char* page;  // the tab page the control lies on
    // An empty string is not the same as nullptr: "" demands that the control shows no text at the
    // start, while nullptr skips the comparison.
    const char* text;  // design text, or nullptr where only the text file gives it
};

// Every control of the window, the page it lies on, and the design text where it is fixed.
const Control kControls[] = {
    {"MainControl", Kind::Tabs, nullptr, nullptr},
    {"PageControl1", Kind::Tabs, nullptr, nullptr},
    {"MainSheet", Kind::Page, nullptr, nullptr},
    {"EditorSheet", Kind::Page, nullptr, nullptr},
    {"StringGrid1", Kind::Grid, "MainSheet", nullptr},
    {"StatusPanel", Kind::Panel, "MainSheet", ""},
    {"FelderPathButton", Kind::Button, "MainSheet", nullptr},
    {"FelderPathPanel", Kind::Panel, "MainSheet", ""},
    {"IslandPathButton", Kind::Button, "MainSheet", nullptr},
    {"InselPathPanel", Kind::Panel, "MainSheet", ""},
    {"TexturePathButton", Kind::Button, "MainSheet", nullptr},
    {"TexturePathPanel", Kind::Panel, "MainSheet", ""},
    {"PalettePathButton", Kind::Button, "MainSheet", nullptr},
    {"PalettePathPanel", Kind::Panel, "MainSheet", ""},

    {"NewIslandButton", Kind::Button, "EditorSheet", nullptr},
    {"ISizeLabel", Kind::Label, "EditorSheet", nullptr},
    {"NewSizeSpinEdit", Kind::Spin, "EditorSheet", nullptr},
    {"ExIslandButton", Kind::Button, "EditorSheet", nullptr},
    {"NewTypeListBox", Kind::List, "EditorSheet", nullptr},
    {"NewNameLabel", Kind::Label, "EditorSheet", nullptr},
    {"NewNameEdit", Kind::Edit, "EditorSheet", "Neu.scp"},
    {"PosXLabel", Kind::Label, "EditorSheet", "Pos x"},
    {"PosXPanel", Kind::Panel, "EditorSheet", nullptr},
    {"PosYLabel", Kind::Label, "EditorSheet", "Pos y"},
    {"PosYPanel", Kind::Panel, "EditorSheet", nullptr},
    {"BrushBox", Kind::Group, "EditorSheet", nullptr},
    {"RadioButton1", Kind::Radio, "BrushBox", nullptr},
    {"RadioButton2", Kind::Radio, "BrushBox", nullptr},
    {"RadioButton3", Kind::Radio, "BrushBox", nullptr},
    {"Label1", Kind::Label, "BrushBox", nullptr},
    {"BrushSpinEdit", Kind::Spin, "BrushBox", nullptr},
    {"Label2", Kind::Label, "BrushBox", nullptr},
    {"SpinEdit2", Kind::Spin, "BrushBox", nullptr},
    {"DichteLabel", Kind::Label, "BrushBox", nullptr},
    {"DichteSpinEdit", Kind::Spin, "BrushBox", nullptr},
    {"PageControl3", Kind::Tabs, "EditorSheet", nullptr},
    {"TiereLabel", Kind::Label, "EditorSheet", nullptr},
    {"TierePanel", Kind::Panel, "EditorSheet", nullptr},
    {"StufenLabel", Kind::Label, "EditorSheet", nullptr},
    {"StufenPanel", Kind::Panel, "EditorSheet", nullptr},
    {"OutSizePanel", Kind::Panel, "EditorSheet", ""},
    {"NewWriteMemo", Kind::Memo, "EditorSheet", ""},

    {"MinenSheet", Kind::Page, "PageControl3", nullptr},
    {"MinenGrid", Kind::Grid, "MinenSheet", nullptr},
    {"MinenBergeLabel", Kind::Label, "MinenSheet", nullptr},
    {"MinenBergePanel", Kind::Panel, "MinenSheet", nullptr},
    {"MinenColPanel", Kind::Panel, "MinenSheet", nullptr},
    {"AbbauSheet", Kind::Page, "PageControl3", nullptr},
    {"AbbauGrid", Kind::Grid, "AbbauSheet", nullptr},
    {"MinenOrteLabel", Kind::Label, "AbbauSheet", nullptr},
    {"MinenOrtePanel", Kind::Panel, "AbbauSheet", nullptr},
    {"AbbauColPanel", Kind::Panel, "AbbauSheet", nullptr},
    {"BuildingSheet", Kind::Page, "PageControl3", nullptr},
    {"StadtListenLabel", Kind::Label, "BuildingSheet", nullptr},
    {"StadtListenGrid", Kind::Grid, "BuildingSheet", nullptr},
    {"BuildingGrid", Kind::Grid, "BuildingSheet", nullptr},
    {"BauOrteLabel", Kind::Label, "BuildingSheet", nullptr},
    {"BauOrtePanel", Kind::Panel, "BuildingSheet", nullptr},
    {"PflanzenSheet", Kind::Page, "PageControl3", nullptr},
    {"PflanzenPageControl", Kind::Tabs, "PflanzenSheet", nullptr},
    {"Randbedingungen", Kind::Page, "PflanzenPageControl", nullptr},
    {"MinHeightLabel", Kind::Label, "Randbedingungen", nullptr},
    {"StartHList", Kind::Spin, "Randbedingungen", nullptr},
    {"MaxHeightLabel", Kind::Label, "Randbedingungen", nullptr},
    {"EndHList", Kind::Spin, "Randbedingungen", nullptr},
    {"MinFertilityLabel", Kind::Label, "Randbedingungen", nullptr},
    {"StartFList", Kind::Spin, "Randbedingungen", nullptr},
    {"MaxFertilityLabel", Kind::Label, "Randbedingungen", nullptr},
    {"EndFList", Kind::Spin, "Randbedingungen", nullptr},
    {"NumTreesPanel", Kind::Panel, "Randbedingungen", nullptr},
    {"SpinEdit1", Kind::Spin, "Randbedingungen", nullptr},
    {"MitUeberCheck", Kind::Check, "Randbedingungen", nullptr},
    {"VerteilSheet", Kind::Page, "PflanzenPageControl", nullptr},
    {"ZufallRadio", Kind::Radio, "VerteilSheet", nullptr},
    {"RegionRadio", Kind::Radio, "VerteilSheet", nullptr},
    {"EinzelRadio", Kind::Radio, "VerteilSheet", nullptr},
    {"VerteilButton", Kind::Button, "VerteilSheet", nullptr},
    {"LoeschButton", Kind::Button, "VerteilSheet", nullptr},
    {"Label30", Kind::Label, "VerteilSheet", "Ori"},
    {"ManrotPanel", Kind::Panel, "VerteilSheet", "0"},
    {"KillAllButton", Kind::Button, "PflanzenSheet", nullptr},
    {"ClearAllLabel", Kind::Label, "PflanzenSheet", nullptr},
    {"PflanzenImage", Kind::Image, "PflanzenSheet", nullptr},
    {"Label23", Kind::Label, "PflanzenSheet", "ID"},
    {"PflanzenPanel", Kind::Panel, "PflanzenSheet", nullptr},
    {"OriLabel", Kind::Label, "PflanzenSheet", nullptr},
    {"PflanzenOriPanel", Kind::Panel, "PflanzenSheet", nullptr},
    {"PflanzenSelectImage", Kind::Image, "PflanzenSheet", nullptr},
    {"PflanzenTrackBar", Kind::Slider, "PflanzenSheet", nullptr},
    {"GelaendeSheet", Kind::Page, "PageControl3", nullptr},
    {"GelaendeGrid", Kind::Grid, "GelaendeSheet", nullptr},

    {"FelderSheet", Kind::Page, "PageControl1", nullptr},
    {"tlImage", Kind::Image, "FelderSheet", nullptr},
    {"trImage", Kind::Image, "FelderSheet", nullptr},
    {"blImage", Kind::Image, "FelderSheet", nullptr},
    {"brImage", Kind::Image, "FelderSheet", nullptr},
    {"tlIDPanel", Kind::Panel, "FelderSheet", ""},
    {"trIDPanel", Kind::Panel, "FelderSheet", ""},
    {"blIDPanel", Kind::Panel, "FelderSheet", ""},
    {"brIDPanel", Kind::Panel, "FelderSheet", ""},
    {"FullImage", Kind::Image, "FelderSheet", nullptr},
    {"SelTextureLabel", Kind::Label, "FelderSheet", nullptr},
    {"CurIDPanel", Kind::Panel, "FelderSheet", nullptr},
    {"SelTOwnerLabel", Kind::Label, "FelderSheet", nullptr},
    {"SelTOwnerPanel", Kind::Panel, "FelderSheet", nullptr},
    {"SelPaletteLabel", Kind::Label, "FelderSheet", nullptr},
    {"CurPalettePanel", Kind::Panel, "FelderSheet", nullptr},
    {"SelPOwnerLabel", Kind::Label, "FelderSheet", nullptr},
    {"SelPOwnerPanel", Kind::Panel, "FelderSheet", nullptr},
    {"mbColorPalette1", Kind::Swatch, "FelderSheet", nullptr},
    {"LblSelectedColor", Kind::Label, "FelderSheet", nullptr},
    {"sc", Kind::Preview, "FelderSheet", nullptr},
    {"LblColorUnderCursor", Kind::Label, "FelderSheet", nullptr},
    {"uc", Kind::Preview, "FelderSheet", nullptr},
    {"FelderVersionLabel", Kind::Label, "FelderSheet", nullptr},
    {"VersionPanel", Kind::Panel, "FelderSheet", nullptr},
    {"TestOnlyCheck", Kind::Check, "FelderSheet", nullptr},
    {"ProcessingMemo", Kind::Memo, "FelderSheet", ""},
    {"UpgradeButton", Kind::Button, "FelderSheet", nullptr},
    {"UpgradeButton1", Kind::Button, "FelderSheet", nullptr},
    {"SaveTexturesButton", Kind::Button, "FelderSheet", nullptr},

    {"InselStatSheet", Kind::Page, "PageControl1", nullptr},
    {"InselMemo", Kind::Memo, "InselStatSheet", ""},
    {"SelectedFilelabel", Kind::Label, "InselStatSheet", nullptr},
    {"SelectedIslandPanel", Kind::Panel, "InselStatSheet", nullptr},
    {"NumFilesPanel", Kind::Panel, "InselStatSheet", ""},
    {"DoItButton", Kind::Button, "InselStatSheet", nullptr},
    {"DoItButton1", Kind::Button, "InselStatSheet", nullptr},
    {"TexUseLabel", Kind::Label, "InselStatSheet", nullptr},
    {"BRResultGrid", Kind::Grid, "InselStatSheet", nullptr},
    {"TroubleMemo", Kind::Memo, "InselStatSheet", ""},
    {"HighTexLabel", Kind::Label, "InselStatSheet", nullptr},
    {"HighTexPanel", Kind::Panel, "InselStatSheet", nullptr},
    {"NumTexLabel", Kind::Label, "InselStatSheet", nullptr},
    {"AnzTexturesPanel", Kind::Panel, "InselStatSheet", nullptr},
    {"ProblemsLabel", Kind::Label, "InselStatSheet", nullptr},
    {"ProblemGrid", Kind::Grid, "InselStatSheet", nullptr},

    {"PaletteSheet", Kind::Page, "PageControl1", nullptr},
    {"NumPLabel", Kind::Label, "PaletteSheet", nullptr},
    {"AnzPalettenPanel", Kind::Panel, "PaletteSheet", ""},
    {"SelctPaletteLabel", Kind::Label, "PaletteSheet", nullptr},
    {"SelectedPalettePanel", Kind::Panel, "PaletteSheet", nullptr},
    {"ShowPalStatButton", Kind::Button, "PaletteSheet", nullptr},
    {"PaletteSpin", Kind::Spin, "PaletteSheet", nullptr},
    {"FoundPalettesPanel", Kind::Label, "PaletteSheet", nullptr},
    {"TotalPalettePanel", Kind::Panel, "PaletteSheet", nullptr},
    {"PalUseLabel", Kind::Label, "PaletteSheet", nullptr},
    {"PalResultMemo", Kind::Memo, "PaletteSheet", ""},
    {"ExPaletteLabel", Kind::Label, "PaletteSheet", nullptr},
    {"PageControl2", Kind::Tabs, "PaletteSheet", nullptr},
    {"SystemSheet", Kind::Page, "PageControl2", nullptr},
    {"UserSheet", Kind::Page, "PageControl2", nullptr},

    {"NewStuffSheet", Kind::Page, "PageControl1", nullptr},
    {"NewTexButton", Kind::Button, "NewStuffSheet", nullptr},
    {"EditFileNamePanel", Kind::Panel, "NewStuffSheet", ""},
    {"NewOwnerLabel", Kind::Panel, "NewStuffSheet", nullptr},
    {"NewOwnerEdit", Kind::Edit, "NewStuffSheet", ""},
    {"NewTexNamePanel", Kind::Panel, "NewStuffSheet", nullptr},
    {"TexNameEdit", Kind::Edit, "NewStuffSheet", ""},
    {"EditTexPanel", Kind::Panel, "NewStuffSheet", nullptr},
    {"AnzEditTPanel", Kind::Panel, "NewStuffSheet", ""},
    {"EditImage", Kind::Image, "NewStuffSheet", nullptr},
    {"EditEnlTexPanel", Kind::Panel, "NewStuffSheet", nullptr},
    {"EditBigImage", Kind::Image, "NewStuffSheet", nullptr},
    {"EditPalnrPanel", Kind::Panel, "NewStuffSheet", nullptr},
    {"AnzEditPPanel", Kind::Panel, "NewStuffSheet", ""},
    {"EditPalettePanel", Kind::Panel, "NewStuffSheet", nullptr},
    {"mbEditColorPalette", Kind::Swatch, "NewStuffSheet", nullptr},
    {"LblColorUnderCursor1", Kind::Label, "NewStuffSheet", nullptr},
    {"uc1", Kind::Preview, "NewStuffSheet", nullptr},
    {"TryPaletteButton", Kind::Button, "NewStuffSheet", nullptr},
    {"TryPaletteSpin", Kind::Spin, "NewStuffSheet", nullptr},
    {"AppendButton", Kind::Button, "NewStuffSheet", nullptr},
    {"GenMemo", Kind::Memo, "NewStuffSheet", ""},

    {"IslandCheckSheet", Kind::Page, "PageControl1", nullptr},
    {"IslandCheckButton", Kind::Button, "IslandCheckSheet", nullptr},
    {"IslandCheckPanel", Kind::Panel, "IslandCheckSheet", ""},
    {"IslandSizeLabel", Kind::Label, "IslandCheckSheet", nullptr},
    {"IslandSizePanel", Kind::Panel, "IslandCheckSheet", nullptr},
    {"IslandTexLabel", Kind::Label, "IslandCheckSheet", nullptr},
    {"InselTexGrid", Kind::Grid, "IslandCheckSheet", nullptr},
    {"OldTexIDLabel", Kind::Label, "IslandCheckSheet", nullptr},
    {"OldIDPanel", Kind::Panel, "IslandCheckSheet", nullptr},
    {"NewTexIDLabel", Kind::Label, "IslandCheckSheet", nullptr},
    {"NewIDEdit", Kind::Edit, "IslandCheckSheet", nullptr},
    {"GridMemo", Kind::Memo, "IslandCheckSheet", ""},
    {"CanvasScroller", Kind::Scroll, "IslandCheckSheet", nullptr},
    {"MyCanvas", Kind::Canvas, "CanvasScroller", nullptr},
    {"BmpRadio", Kind::Radio, "IslandCheckSheet", nullptr},
    {"FruchtRadio", Kind::Radio, "IslandCheckSheet", nullptr},
    {"HeightRadio", Kind::Radio, "IslandCheckSheet", nullptr},
    {"TileSizeLabel", Kind::Label, "IslandCheckSheet", nullptr},
    {"TileSizeSpin", Kind::Spin, "IslandCheckSheet", nullptr},
    {"FullViewButton", Kind::Button, "IslandCheckSheet", nullptr},
};

// The name is passed to QObject::inherits, so a control may also be of a class derived from the
// one named here. That lets the picture controls be PicturePanel objects and still count as
// QLabel.
const char* ClassOf(Kind kind) {
    switch (kind) {
    case Kind::Button: return "QPushButton";
    case Kind::Panel:
    case Kind::Label:
    case Kind::Image: return "QLabel";
    case Kind::Memo: return "QPlainTextEdit";
    case Kind::Grid: return "QTableWidget";
    case Kind::Spin: return "QSpinBox";
    case Kind::Edit: return "QLineEdit";
    case Kind::Check: return "QCheckBox";
    case Kind::Radio: return "QRadioButton";
    case Kind::List: return "QListWidget";
    case Kind::Group: return "QGroupBox";
    case Kind::Tabs: return "QTabWidget";
    // Both are plain containers, and any widget inherits QWidget. What sets a page apart is its
    // place in a tab widget, which tabControlsHaveTheirPagesAndStartPages compares.
    case Kind::Page:
    case Kind::Canvas: return "QWidget";
    case Kind::Slider: return "QSlider";
    case Kind::Scroll: return "QScrollArea";
    case Kind::Swatch: return "ColourSwatchGrid";
    case Kind::Preview: return "ColourPreview";
    }
    // The switch has no default, so a compiler can warn when a new enumerator lacks a case. This
    // return is reached only by a value outside the enumeration.
    return "";
}

// Climbs the parent chain to the nearest enclosing tab widget. The direct parent is not enough,
// because QTabWidget keeps its pages inside an inner stacked widget. With nested tabs the
// innermost wins: MinenSheet yields PageControl3, not MainControl. Any widget inside a page gets a
// result too, so a caller that needs to know whether the widget is itself a page must also ask
// indexOf.
QTabWidget* TabsOf(QWidget* page) {
    for (QWidget* p = page->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            return tabs;
        }
    }
    // The chain ended at the window without meeting a tab widget.
    return nullptr;
}

// The text a user sees on a control: a tab's caption, a button's or label's text, ...
std::optional<QString> VisibleText(QWidget* widget, Kind kind) {
    // A page holds no caption of its own; the tab widget stores it under the page's index. This
    // case must come first and depends on the kind passed in, since the class of a page does not
    // reveal its role.
    if (kind == Kind::Page) {
        QTabWidget* tabs = TabsOf(widget);
        return tabs != nullptr ? std::optional(tabs->tabText(tabs->indexOf(widget))) : std::nullopt;
    }
    // One cast serves push buttons, check boxes and radio buttons, which all derive from
    // QAbstractButton.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    // Covers the Panel, Label and Image kinds alike.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        return memo->toPlainText();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    // No value means the widget has no single text, as with a grid or a slider. That differs from
    // an empty text, and the callers report it as a failure.
    return std::nullopt;
}

// Reads a whole text file and splits it into lines whose list index is the line number counted
// from 0. Blank lines stay in the list, because dropping one would shift the number of each line
// after it.
QStringList ReadLines(const QString& fileName, bool* validUtf8) {
    QFile file(fileName);
    // Opened without the Text flag, so carriage returns are not translated. A file with CRLF
    // endings would keep a '\r' at the end of its lines and fail the comparisons that follow.
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened gives an empty list and leaves validUtf8 as it was. Callers
        // therefore start with false and also check the number of lines.
        return {};
    }
    const QByteArray bytes = file.readAll();
    auto decoder = QStringDecoder(QStringConverter::Utf8);
    // The decoder returns a lazy object, and the conversion to QString does the actual decoding.
    // The type must be spelled out: with auto, the bytes would not yet be decoded when hasError()
    // is asked on the next line.
    const QString text = decoder(bytes);
    *validUtf8 = !decoder.hasError();
    // Text that ends in a newline splits into one extra empty entry: "a\nb\n" gives "a", "b" and
    // "". Removing that last entry leaves the two real lines, while a file without a final newline
    // keeps its last line.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) {
        lines.removeLast();
    }
    return lines;
}

// QUARNITE_RESOURCES_DIR must be a string literal at compile time, because it is joined to "/" by
// literal concatenation.
QString ResourceFile(const char* name) {
    return QStringLiteral(QUARNITE_RESOURCES_DIR "/") + QLatin1String(name);
}

} // namespace

class FormDescriptionTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyControlHasItsKindPageAndText();
    void tabControlsHaveTheirPagesAndStartPages();
    void paletteSwatchesCarryTagsAndLieOnTheirPages();
    void preferredSizesOfPicturesSwatchesAndPreviews();
    void stringGridsHaveColumnsRowsAndHeaders();
    void problemGridHoldsTheReferenceTable();
    void spinEditRanges();
    void climateListAndOtherSettings();
    void tagsAndColourPanels();
    void memoAndButtonFonts();
    void windowFitsTheSmallScreen();
    void mainStringsFileHasEveryLine();
    void mainStringsCaptionsMatchTheDesignTexts();
    void buildingsFileLinesAreWellFormed();

private:
    // Searches the whole widget tree below the window by object name. The result is null when the
    // name is absent or belongs to a widget that is not a T, so asking for a specific type checks
    // the class as well.
    template <typename T = QWidget> T* control(const char* name) const {
        return window_->findChild<T*>(QLatin1String(name));
    }

    // Owns the widgets, which setupUi creates as its descendants. It is declared before ui_, so
    // ui_ is destroyed first if both are still set when the test object goes away.
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<Ui::TForm1> ui_;
};

// Builds the window from the generated description before each test. The window is not shown here;
// tests that need rendering or a real layout call show() themselves.
void FormDescriptionTests::init() {
    window_ = std::make_unique<QMainWindow>();
    ui_ = std::make_unique<Ui::TForm1>();
    // Needs an existing window, because it creates the controls as its descendants and stores
    // plain pointers to them in ui_.
    ui_->setupUi(window_.get());
}

// ui_ holds only pointers into the widget tree and goes first, so that it does not outlive the
// controls. Resetting the window then deletes them.
void FormDescriptionTests::cleanup() {
    ui_.reset();
    window_.reset();
}

// Walks kControls and compares each entry with the live window: name, class, frame, container and
// text, in that order. The later steps rely on the earlier ones, and a failed QVERIFY2 or QCOMPARE
// leaves the function at once, so one run reports the first mismatch.
void FormDescriptionTests::everyControlHasItsKindPageAndText() {
    QCOMPARE(window_->objectName(), QStringLiteral("TForm1"));
    // The same title stands in TMainStrings.txt at index 1, which mainStringsFileHasEveryLine
    // compares. A new title has to change in both places.
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quarnite: texture archive and island browser"));
    for (const Control& c : kControls) {
        const QString name = QLatin1String(c.name);
        // Collects all matches instead of taking the first, so a name used twice fails just as a
        // missing one does. The other tests look controls up by name and depend on this.
        const QList<QWidget*> found = window_->findChildren<QWidget*>(name);
        QVERIFY2(found.size() == 1, qPrintable(name + QStringLiteral(": expected exactly one")));
        QWidget* widget = found.first();
        // The message gives the actual class name, so a control of the wrong type can be
        // recognised from the log.
        QVERIFY2(widget->inherits(ClassOf(c.kind)), qPrintable(name + QStringLiteral(" is a ") +
                                                               QLatin1String(widget->metaObject()->className())));
        // The sunken frame is what separates a Panel from a Label, as both are QLabel. The cast
        // below cannot give null, because the class was verified just above.
        if (c.kind == Kind::Panel) {
            auto* panel = qobject_cast<QLabel*>(widget);
            QVERIFY2(panel->frameShape() == QFrame::Panel || panel->frameShape() == QFrame::StyledPanel,
                     qPrintable(name));
            QVERIFY2(panel->frameShadow() == QFrame::Sunken, qPrintable(name));
        }
        if (c.page != nullptr) {
            // The container may be any number of levels above the control, so layouts and boxes in
            // between do not matter. PflanzenPageControl, for instance, may sit deep inside
            // PflanzenSheet.
            QWidget* page = control(c.page);
            QVERIFY2(page != nullptr && page->isAncestorOf(widget), qPrintable(name + QStringLiteral(" not on ") +
                                                                               QLatin1String(c.page)));
        }
        if (c.text != nullptr) {
            const std::optional<QString> text = VisibleText(widget, c.kind);
            // Must come before the dereference: an entry that gives a text for a kind without one,
            // such as a grid, ends here with its name.
            QVERIFY2(text.has_value(), qPrintable(name));
            QCOMPARE(*text, QString::fromUtf8(c.text));
        }
    }
    // Path panels wrap long folders.
    for (const char* name : {"FelderPathPanel", "InselPathPanel", "TexturePathPanel", "PalettePathPanel"}) {
        // These four names are Panel entries in kControls, so the loop above has already shown
        // that they exist and are labels.
        QVERIFY2(control<QLabel>(name)->wordWrap(), name);
    }
}

// Compares the pages of each tab widget by object name and in tab order, then the page that is in
// front on a fresh window.
void FormDescriptionTests::tabControlsHaveTheirPagesAndStartPages() {
    const struct {
        const char* tabs;
        QStringList pages;
        // The page in front right after setupUi. It need not be the first: PageControl2 starts on
        // its second page and PageControl3 on its third.
        const char* start;
    } cases[] = {
        {"MainControl", {"MainSheet", "EditorSheet"}, "MainSheet"},
        {"PageControl1", {"FelderSheet", "InselStatSheet", "PaletteSheet", "NewStuffSheet", "IslandCheckSheet"},
         "FelderSheet"},
        {"PageControl2", {"SystemSheet", "UserSheet"}, "UserSheet"},
        {"PageControl3", {"MinenSheet", "AbbauSheet", "BuildingSheet", "PflanzenSheet", "GelaendeSheet"},
         "BuildingSheet"},
        {"PflanzenPageControl", {"Randbedingungen", "VerteilSheet"}, "Randbedingungen"},
    };
    for (const auto& c : cases) {
        auto* tabs = control<QTabWidget>(c.tabs);
        QVERIFY2(tabs != nullptr, c.tabs);
        // The names are gathered first and compared as a whole list, so a missing, extra or
        // misplaced page shows up in one comparison.
        QStringList pages;
        for (int i = 0; i < tabs->count(); ++i) {
            pages << tabs->widget(i)->objectName();
        }
        QCOMPARE(pages, c.pages);
        QCOMPARE(tabs->currentWidget()->objectName(), QLatin1String(c.start));
    }
    // The two main tab controls stand side by side, MainControl on the left.
    auto* splitter = qobject_cast<QSplitter*>(ui_->MainControl->parentWidget());
    QVERIFY(splitter != nullptr);
    QCOMPARE(splitter->orientation(), Qt::Horizontal);
    QCOMPARE(splitter->indexOf(ui_->MainControl), 0);
    QCOMPARE(splitter->indexOf(ui_->PageControl1), 1);
}

// Covers the 70 small swatch grids, numbered 2 to 71. Number 1 is the large grid on FelderSheet
// and is measured in preferredSizesOfPicturesSwatchesAndPreviews.
void FormDescriptionTests::paletteSwatchesCarryTagsAndLieOnTheirPages() {
    for (int n = 2; n <= 71; ++n) {
        const QString name = QStringLiteral("mbColorPalette%1").arg(n);
        auto* grid = window_->findChild<ColourSwatchGrid*>(name);
        QVERIFY2(grid != nullptr, qPrintable(name));
        // The tag is one less than the number in the name, so it runs from 1 to 70. A grid without
        // the property would read as 0, which is outside that range and fails.
        QCOMPARE(grid->property("tag").toInt(), n - 1);
        QCOMPARE(grid->cellSize(), 7);
        // 16 cells of 7 pixels make 112 in each direction.
        QCOMPARE(grid->sizeHint(), QSize(112, 112));
        QVERIFY(grid->colours().isEmpty());
        // Numbers 2 to 36 belong to SystemSheet and 37 to 71 to UserSheet, 35 on each.
        QWidget* page = n <= 36 ? ui_->SystemSheet : ui_->UserSheet;
        QVERIFY2(page->isAncestorOf(grid), qPrintable(name));
        // Five rows of seven on each page, in number order.
        auto* layout = qobject_cast<QGridLayout*>(grid->parentWidget()->layout());
        QVERIFY2(layout != nullptr, qPrintable(name));
        // Row and column start at -1, which no cell has, so values left unfilled could not pass
        // for the first cell.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // The spans are fetched because the call asks for them; only row and column are compared.
        layout->getItemPosition(layout->indexOf(grid), &row, &column, &rowSpan, &columnSpan);
        // Turns the number into a place on its own page, starting again at 0 for the second page.
        // Number 36 gives 34, which is row 4, column 6, the last cell; number 37 gives 35 % 35 =
        // 0, the first cell of UserSheet.
        const int index = (n - 2) % 35;
        QCOMPARE(row, index / 7);
        QCOMPARE(column, index % 7);
    }
    // The numbering must stop at 71; a further grid would have to be added to the loop above.
    QVERIFY(window_->findChild<QWidget*>(QStringLiteral("mbColorPalette72")) == nullptr);
}

// Checks sizes in three groups: pictures, swatch grids and the small previews. It also shrinks and
// stretches one picture to test how PicturePanel places the pixmap and converts points.
void FormDescriptionTests::preferredSizesOfPicturesSwatchesAndPreviews() {
    // The described sizes are preferred sizes: pictures and swatch grids shrink below them
    // when the window has less room, and never draw larger.
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {
        {"tlImage", {128, 128}},      {"trImage", {128, 128}},   {"blImage", {128, 128}},
        {"brImage", {128, 128}},      {"FullImage", {256, 256}}, {"EditImage", {256, 256}},
        {"EditBigImage", {448, 448}}, {"PflanzenImage", {64, 64}}, {"PflanzenSelectImage", {256, 256}},
    };
    for (const auto& c : pictures) {
        // Asks for PicturePanel itself, which is stricter than the QLabel that ClassOf names for
        // an Image.
        auto* picture = window_->findChild<PicturePanel*>(QLatin1String(c.name));
        QVERIFY2(picture != nullptr, c.name);
        QCOMPARE(picture->sizeHint(), c.size);
        // The minimum hint has to lie below the preferred width, or a layout could not shrink the
        // picture. The explicit minimum on the next line must stay unset for the same reason.
        QVERIFY2(picture->minimumSizeHint().width() < c.size.width(), c.name);
        QCOMPARE(picture->minimumSize(), QSize(0, 0));
    }
    // A shrunk quarter keeps the picture square and maps mouse positions back to pixels of
    // the 128-pixel quarter.
    PicturePanel* quarter = ui_->tlImage;
    // The pixmap is as large as the preferred size of tlImage, so points in the preferred size are
    // pixels of this image.
    QImage image(128, 128, QImage::Format_RGB888);
    image.fill(Qt::red);
    quarter->setPixmap(QPixmap::fromImage(image));
    // The shorter side decides: in 100 x 64 the picture becomes 64 x 64, half its preferred 128,
    // and part of the width stays free.
    quarter->setFixedSize(100, 64);
    QCOMPARE(quarter->pictureRect().size(), QSize(64, 64));
    // QRect::bottomRight() is the last pixel inside the rectangle, 63 from its left and top edges.
    // At half size that maps to 63 * 2 = 126, not 127. The top left corner must give 0, so the
    // offset of the picture within the widget has to be taken off first.
    const QPoint corner = quarter->pictureRect().bottomRight();
    QCOMPARE(quarter->preferredPoint(corner), QPoint(126, 126));
    QCOMPARE(quarter->preferredPoint(quarter->pictureRect().topLeft()), QPoint(0, 0));
    // With more room than needed the picture stops at its preferred 128 instead of growing to 400.
    quarter->setFixedSize(400, 400);
    QCOMPARE(quarter->pictureRect().size(), QSize(128, 128));

    // Both large grids use 16 x 16 cells like the small ones: 24-pixel cells give 384 x 384 and
    // 18-pixel cells give 288 x 288.
    const struct {
        const char* name;
        int cell;
    } swatches[] = {{"mbColorPalette1", 24}, {"mbEditColorPalette", 18}};
    for (const auto& c : swatches) {
        auto* grid = window_->findChild<ColourSwatchGrid*>(QLatin1String(c.name));
        QVERIFY2(grid != nullptr, c.name);
        QCOMPARE(grid->cellSize(), c.cell);
        QCOMPARE(grid->sizeHint(), QSize(16 * c.cell, 16 * c.cell));
        QVERIFY(grid->minimumSizeHint().width() < 16 * c.cell);
    }
    // Equal minimum and maximum sizes pin the previews to 80 x 80, whatever room the layout has.
    for (const char* name : {"sc", "uc", "uc1"}) {
        QWidget* widget = control(name);
        QVERIFY2(widget != nullptr, name);
        QCOMPARE(widget->minimumSize(), QSize(80, 80));
        QCOMPARE(widget->maximumSize(), QSize(80, 80));
    }
    QVERIFY(ui_->EditBigImage->hasScaledContents());
    // The map scrolls inside its box and keeps its own size.
    QCOMPARE(ui_->CanvasScroller->widget(), ui_->MyCanvas);
    // With widgetResizable on, the scroll area would resize the map to suit its viewport. Off, the
    // map keeps its size and the scroll bars move over it.
    QVERIFY(!ui_->CanvasScroller->widgetResizable());
    QCOMPARE(ui_->MyCanvas->minimumSize(), QSize(800, 800));
}

// Compares column count and widths, header items, row count, row height and editing mode of nine
// tables.
void FormDescriptionTests::stringGridsHaveColumnsRowsAndHeaders() {
    const struct {
        const char* name;
        // Also gives the expected column count, so adding a column here means adding its width.
        QList<int> widths;
        int rows; // below the header row
        int rowHeight;
        // Either empty or exactly as long as widths, because the loop reads it with the same
        // column index. The five tables left empty here have their header cells compared with the
        // text file in mainStringsCaptionsMatchTheDesignTexts.
        QStringList headers; // empty where the text file gives them
    } cases[] = {
        {"StringGrid1", {33, 150, 55, 48, 57, 51, 68}, 1, 18, {}},
        {"MinenGrid", {146, 63, 59}, 1, 18, {}},
        {"AbbauGrid", {146, 76, 70}, 1, 18, {"Abbaurichtung", "Position X", "Position Y"}},
        {"StadtListenGrid",
         {88, 39, 38, 46, 54, 26},
         1,
         18,
         {"Name", "x (rel)", "y (rel)", "Groesse", "Memstart", "ID"}},
        {"BuildingGrid", {111, 36, 35, 33, 32, 27, 25}, 1, 20, {"Objekt", "ID", "x", "y", "dx", "dy", "Nr"}},
        {"GelaendeGrid", {42, 195, 48, 49}, 1, 18, {}},
        {"BRResultGrid", {31, 48, 41, 42, 42, 39}, 1, 18, {"ID", "Total", "1", "2", "3", "4"}},
        {"ProblemGrid", {47, 170, 188}, 20, 18, {}},
        {"InselTexGrid", {40, 171, 80, 49}, 0, 18, {}},
    };
    for (const auto& c : cases) {
        auto* grid = control<QTableWidget>(c.name);
        QVERIFY2(grid != nullptr, c.name);
        // Must come before the column loop, which would otherwise ask for columns the table does
        // not have.
        QCOMPARE(grid->columnCount(), c.widths.size());
        for (int column = 0; column < c.widths.size(); ++column) {
            QCOMPARE(grid->columnWidth(column), c.widths[column]);
            // Every column has a header item, so the start-up texts have a place to go.
            QVERIFY2(grid->horizontalHeaderItem(column) != nullptr, c.name);
            if (!c.headers.isEmpty()) {
                QCOMPARE(grid->horizontalHeaderItem(column)->text(), c.headers[column]);
            }
        }
        // Header cells do not count as rows. ProblemGrid has its 20 rows from the description,
        // while InselTexGrid starts with none.
        QCOMPARE(grid->rowCount(), c.rows);
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), c.rowHeight);
        QVERIFY2(grid->verticalHeader()->isHidden(), c.name);
        // Without edit triggers a user cannot start typing in a cell; code can still change the
        // items.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
    // Narrower than its columns, the texture table scrolls sideways rather than cut names.
    QCOMPARE(ui_->StringGrid1->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(ui_->StadtListenGrid->toolTip(), QStringLiteral("Click on city name to display elements"));
}

// Compares five sample rows word for word, the first and the last among them, and then makes sure
// that no cell is blank.
void FormDescriptionTests::problemGridHoldsTheReferenceTable() {
    const struct {
        int row; // grid row, 1 = first row below the header
        const char* texture;
        const char* name;
        const char* quarters;
    } cases[] = {
        {1, "24xx", "Sand-Meer01.bmp", "1"},
        {3, "33xx", "Sand-WieseSued01.bmp", "identisch mit 32"},
        {10, "3Exx", "RiffBoden07.bmp", "3,4"},
        {15, "75xx", "Dummy01.bmp", "unbenutzt"},
        {20, "9Cxx", "GrossStrand01_01.bmp", "2,3,4"},
    };
    QTableWidget* grid = ui_->ProblemGrid;
    for (const auto& c : cases) {
        for (int column = 0; column < 3; ++column) {
            // The samples count rows from 1 and the table from 0, so sample row 20 reads index 19.
            // item() returns null for a cell that was not filled, hence the check before the text
            // is read.
            const QTableWidgetItem* item = grid->item(c.row - 1, column);
            QVERIFY(item != nullptr);
            // Columns 0, 1 and 2 stand for texture, name and quarters.
            const char* expected = column == 0 ? c.texture : column == 1 ? c.name : c.quarters;
            QCOMPARE(item->text(), QLatin1String(expected));
        }
    }
    // Every cell of the 20 rows is filled.
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < 3; ++column) {
            QVERIFY(grid->item(row, column) != nullptr && !grid->item(row, column)->text().isEmpty());
        }
    }
}

// Checks range, step and start value together, because QSpinBox clamps its value to the range: a
// maximum set too low would silently change the start value as well.
void FormDescriptionTests::spinEditRanges() {
    // maximum -1: only a minimum is fixed, and the maximum must leave room above the start value.
    const struct {
        const char* name;
        // For example, NewSizeSpinEdit goes from 32 to 400 in steps of 8, and its start value 128
        // lies 12 steps above the minimum.
        int minimum, maximum, step, value;
    } cases[] = {
        {"TileSizeSpin", 2, 42, 1, 28},       {"NewSizeSpinEdit", 32, 400, 8, 128},
        {"StartHList", 0, 255, 1, 48},        {"EndHList", 0, 255, 1, 64},
        {"StartFList", 0, 10, 1, 4},          {"EndFList", 0, 10, 1, 8},
        {"SpinEdit1", 1, 100000, 1, 100},     {"BrushSpinEdit", 1, -1, 1, 16},
        {"SpinEdit2", 1, -1, 1, 16},          {"DichteSpinEdit", 10, -1, 10, 20},
        {"PaletteSpin", 1, -1, 1, 1},         {"TryPaletteSpin", 1, -1, 1, 1},
    };
    for (const auto& c : cases) {
        auto* spin = control<QSpinBox>(c.name);
        QVERIFY2(spin != nullptr, c.name);
        QCOMPARE(spin->minimum(), c.minimum);
        if (c.maximum >= 0) {
            QCOMPARE(spin->maximum(), c.maximum);
        } else {
            // A QSpinBox without an explicit maximum stops at 99, so at least 100 shows that the
            // description sets one.
            QVERIFY2(spin->maximum() >= 100, c.name);
        }
        QCOMPARE(spin->singleStep(), c.step);
        QCOMPARE(spin->value(), c.value);
    }
    // Palette numbers go well beyond the 70 that have a swatch.
    QVERIFY(ui_->PaletteSpin->maximum() >= 255);
    // Both palette boxes passed the looser bound of 100 in the loop; 255 is the stricter demand
    // for these two.
    QVERIFY(ui_->TryPaletteSpin->maximum() >= 255);
}

// Gathers start settings that fit none of the other tests: the list entries, check and radio
// states, disabled controls and the range of the slider.
void FormDescriptionTests::climateListAndOtherSettings() {
    QStringList items;
    for (int i = 0; i < ui_->NewTypeListBox->count(); ++i) {
        items << ui_->NewTypeListBox->item(i)->text();
    }
    // The whole list is compared, so the order of the entries counts as well as their wording.
    QCOMPARE(items, QStringList({"Polar", "Tundra", "Nord", QString::fromUtf8("Prärie"), "Dschungel", "Steppe"}));

    // Checked and disabled together: the option is on, and a user cannot switch it off until code
    // enables the box.
    QVERIFY(ui_->TestOnlyCheck->isChecked());
    QVERIFY(!ui_->TestOnlyCheck->isEnabled());
    QVERIFY(!ui_->AppendButton->isEnabled());
    // Qt keeps radio buttons with a common parent exclusive by default, so the checked button also
    // settles the state of its siblings.
    QVERIFY(ui_->BmpRadio->isChecked());
    QVERIFY(ui_->RadioButton1->isChecked());
    QVERIFY(ui_->ZufallRadio->isChecked());
    QCOMPARE(ui_->PflanzenTrackBar->orientation(), Qt::Vertical);
    QCOMPARE(ui_->PflanzenTrackBar->minimum(), 0);
    // Both ends can be reached, so 0 to 14 gives 15 positions.
    QCOMPARE(ui_->PflanzenTrackBar->maximum(), 14);
}

// Reads the dynamic properties "tag" and "colour" from the description, then renders the two
// coloured panels to see that the colour is really painted and not merely stored.
void FormDescriptionTests::tagsAndColourPanels() {
    const struct {
        const char* name;
        int tag;
    } cases[] = {
        {"UpgradeButton", 1}, {"UpgradeButton1", 2}, {"DoItButton", 0},    {"DoItButton1", 1},   {"BmpRadio", 1},
        {"FruchtRadio", 1},   {"HeightRadio", 1},    {"MinenColPanel", 0}, {"AbbauColPanel", 1},
    };
    for (const auto& c : cases) {
        const QVariant tag = control(c.name)->property("tag");
        // Needed because of the entries with tag 0: a property that does not exist also converts
        // to 0, and only isValid() tells the two apart.
        QVERIFY2(tag.isValid(), c.name);
        QCOMPARE(tag.toInt(), c.tag);
    }
    // A missing property would give an invalid QColor, which does not equal red, so no separate
    // validity check is needed here.
    QCOMPARE(ui_->MinenColPanel->property("colour").value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(ui_->AbbauColPanel->property("colour").value<QColor>(), QColor(255, 0, 255));
    QCOMPARE(ui_->MinenColPanel->minimumSize(), QSize(20, 20));
    QCOMPARE(ui_->MinenColPanel->maximumSize(), QSize(20, 20));
    // The panels show their colour.
    window_->resize(1340, 720);
    ui_->PageControl3->setCurrentWidget(ui_->MinenSheet);
    window_->show();
    // Waits until the window system has exposed the window and returns false on a timeout, so a
    // display that never shows it ends the test here.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // grab() renders the panel alone into a pixmap, so its place in the window does not matter.
    // Pixel (10, 10) is the middle of the 20 x 20 panel and stays clear of the sunken frame at its
    // edge.
    const QImage mine = ui_->MinenColPanel->grab().toImage();
    QCOMPARE(QColor(mine.pixel(10, 10)), QColor(255, 0, 0));
    ui_->PageControl3->setCurrentWidget(ui_->AbbauSheet);
    const QImage deposit = ui_->AbbauColPanel->grab().toImage();
    QCOMPARE(QColor(deposit.pixel(10, 10)), QColor(255, 0, 255));
}

// Checks the fonts of five controls and the scroll bar policy of four memos.
void FormDescriptionTests::memoAndButtonFonts() {
    const struct {
        const char* name;
        const char* family;
        int pixelSize;
    } cases[] = {
        {"ProcessingMemo", "Courier New", 12},
        {"InselMemo", "Courier", 11},
        {"TroubleMemo", "Courier New", 11},
        {"PalResultMemo", "Courier", 11},
        {"AppendButton", "Segoe UI", 24},
    };
    for (const auto& c : cases) {
        QWidget* widget = control(c.name);
        // Fonts that come from a style or style sheet are applied when a widget is polished, which
        // normally happens on its first showing. The window stays hidden in this test, so
        // polishing is forced before the font is read.
        widget->ensurePolished();
        // QFont::family() returns the name that was requested, not the font the system
        // substitutes, so the comparison also holds where the font is not installed.
        QCOMPARE(widget->font().family(), QLatin1String(c.family));
        // pixelSize() is -1 for a font given in points, so this also demands that the size is set
        // in pixels.
        QCOMPARE(widget->font().pixelSize(), c.pixelSize);
    }
    // Memos that show both scroll bars keep them; the others show them as needed.
    for (const char* name : {"InselMemo", "TroubleMemo", "PalResultMemo"}) {
        auto* memo = control<QPlainTextEdit>(name);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // GenMemo stands as the sample for the memos that show their bars when needed.
    QCOMPARE(ui_->GenMemo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// Shows the window at 1280 x 720 and turns through its pages, looking for a horizontal scroll bar
// on each.
void FormDescriptionTests::windowFitsTheSmallScreen() {
    // A 1366 x 768 screen less a desktop's panels: the window must fit 1280 x 720.
    const QSize minimum = window_->minimumSizeHint();
    // A first, wider bound whose message reports the actual figures. The stricter proof is the
    // size comparison after show().
    QVERIFY2(minimum.width() <= 1366 && minimum.height() <= 740,
             qPrintable(QStringLiteral("minimum %1 x %2").arg(minimum.width()).arg(minimum.height())));
    window_->resize(1280, 720);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The layout holds a window to its minimum size, so a content minimum above 1280 x 720 would
    // leave the window larger than requested.
    QCOMPARE(window_->size(), QSize(1280, 720));
    // No page needs sideways scrolling at this size; pages taller than the window scroll down.
    // The island map is the exception: it is 800 x 800 pixels and always scrolls.
    const struct {
        QTabWidget* tabs;
        QWidget* page;
    } views[] = {
        {ui_->PageControl1, ui_->FelderSheet},     {ui_->PageControl1, ui_->InselStatSheet},
        {ui_->PageControl1, ui_->PaletteSheet},    {ui_->PageControl2, ui_->SystemSheet},
        {ui_->PageControl2, ui_->UserSheet},       {ui_->PageControl1, ui_->NewStuffSheet},
        {ui_->PageControl1, ui_->IslandCheckSheet}, {ui_->MainControl, ui_->EditorSheet},
        {ui_->PageControl3, ui_->MinenSheet},      {ui_->PageControl3, ui_->AbbauSheet},
        {ui_->PageControl3, ui_->BuildingSheet},   {ui_->PageControl3, ui_->PflanzenSheet},
        {ui_->PageControl3, ui_->GelaendeSheet},
    };
    for (const auto& view : views) {
        view.tabs->setCurrentWidget(view.page);
        // Layout work is spread over posted events, and handling one can post another, for example
        // when a scroll bar appears and takes up room. Several rounds let the page settle before
        // the bars are examined.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        for (QScrollArea* area : window_->findChildren<QScrollArea*>()) {
            // Scroll areas on pages behind the current one are not visible and are passed over;
            // they get their turn with their own view. Both main tab controls show a page at once,
            // so each round covers the left and the right side.
            if (area->isVisible() && area != ui_->CanvasScroller) {
                QVERIFY2(!area->horizontalScrollBar()->isVisible(),
                         qPrintable(area->objectName() + QStringLiteral(" scrolls sideways")));
            }
        }
    }
}

// Checks that the text files can be addressed by line number: enough lines, the required ones
// filled, and blanks where a value is joined on. Indexes count from 0, so lines[1] is the second
// line of the file.
void FormDescriptionTests::mainStringsFileHasEveryLine() {
    bool utf8 = false;
    const QStringList lines = ReadLines(ResourceFile("TMainStrings.txt"), &utf8);
    QVERIFY(utf8);
    // Must hold before any line is indexed. The highest index used in this test and in the caption
    // test is 415, which needs 416 lines.
    QVERIFY(lines.size() >= 416);
    QCOMPARE(lines[1], QStringLiteral("Quarnite: texture archive and island browser"));
    QCOMPARE(lines[120], QStringLiteral("Append to the archive"));
    // The German file has the same lines.
    const QStringList german = ReadLines(ResourceFile("TMainStrings.de.txt"), &utf8);
    QVERIFY(utf8);
    QCOMPARE(german.size(), lines.size());

    // Message lines the handlers show or write.
    QList<int> messages = {25, 26, 27, 44, 45, 165, 166, 167, 171, 172, 182, 192, 193, 201, 203, 222, 224, 225, 226,
                           227, 253, 254, 255, 256, 257, 261, 262, 263, 264};
    // Adds the unbroken run 204 to 221, which is 18 lines; the next loop adds 230 to 234.
    for (int line = 204; line <= 221; ++line) {
        messages << line;
    }
    for (int line = 230; line <= 234; ++line) {
        messages << line;
    }
    for (int line : messages) {
        // trimmed() makes a line of blanks count as empty.
        QVERIFY2(!lines[line].trimmed().isEmpty(), qPrintable(QStringLiteral("line %1 is empty").arg(line)));
    }
    // Lines that a number or a name follows end in a blank; lines that follow one start with it.
    for (int line : {27, 206, 207, 208, 209, 210, 214, 222, 226, 253, 261, 262, 263, 264}) {
        QVERIFY2(lines[line].endsWith(QLatin1Char(' ')), qPrintable(QStringLiteral("line %1").arg(line)));
    }
    for (int line : {182, 253, 254}) {
        QVERIFY2(lines[line].startsWith(QLatin1Char(' ')), qPrintable(QStringLiteral("line %1").arg(line)));
    }
    // Hints have a text.
    for (int line : {12, 14, 16, 18, 119, 139, 141, 143, 144}) {
        QVERIFY2(!lines[line].isEmpty(), qPrintable(QStringLiteral("line %1").arg(line)));
    }
}

// Keeps the window description and TMainStrings.txt in step. Each entry ties a line to a caption
// or header cell, and both must hold the same text, so a change of wording has to be made on both
// sides.
void FormDescriptionTests::mainStringsCaptionsMatchTheDesignTexts() {
    bool utf8 = false;
    const QStringList lines = ReadLines(ResourceFile("TMainStrings.txt"), &utf8);
    QVERIFY(lines.size() >= 416);

    // Captions and header cells that the start-up takes from the file: each line holds what the
    // window shows without it. -1 as column means the caption, otherwise a header cell.
    const struct {
        int line;
        const char* control;
        int column;
    } uses[] = {
        {2, "MainSheet", -1}, {3, "EditorSheet", -1}, {11, "IslandPathButton", -1}, {13, "FelderPathButton", -1},
        {15, "PalettePathButton", -1}, {17, "TexturePathButton", -1},
        {31, "StringGrid1", 0}, {32, "StringGrid1", 1}, {33, "StringGrid1", 2}, {34, "StringGrid1", 3},
        {35, "StringGrid1", 4}, {36, "StringGrid1", 5}, {37, "StringGrid1", 6},
        {61, "InselStatSheet", -1}, {62, "SelectedFilelabel", -1}, {63, "DoItButton", -1}, {64, "DoItButton1", -1},
        {65, "TexUseLabel", -1}, {66, "HighTexLabel", -1}, {67, "NumTexLabel", -1}, {68, "ProblemsLabel", -1},
        {70, "ProblemGrid", 0}, {71, "ProblemGrid", 1}, {72, "ProblemGrid", 2},
        {91, "PaletteSheet", -1}, {92, "NumPLabel", -1}, {93, "SelctPaletteLabel", -1},
        {94, "ShowPalStatButton", -1}, {95, "FoundPalettesPanel", -1}, {96, "PalUseLabel", -1},
        {97, "ExPaletteLabel", -1}, {100, "SystemSheet", -1}, {101, "UserSheet", -1},
        {111, "NewStuffSheet", -1}, {112, "NewTexButton", -1}, {113, "NewOwnerLabel", -1},
        {114, "EditTexPanel", -1}, {115, "EditEnlTexPanel", -1}, {116, "NewTexNamePanel", -1},
        {117, "EditPalettePanel", -1}, {118, "TryPaletteButton", -1}, {120, "AppendButton", -1},
        {121, "EditPalnrPanel", -1},
        {131, "FelderSheet", -1}, {132, "SelTextureLabel", -1}, {133, "TestOnlyCheck", -1},
        {134, "SelPaletteLabel", -1}, {135, "LblSelectedColor", -1}, {136, "LblColorUnderCursor", -1}, {136, "LblColorUnderCursor1", -1},
        {137, "FelderVersionLabel", -1}, {138, "UpgradeButton", -1}, {140, "SaveTexturesButton", -1},
        {142, "UpgradeButton1", -1}, {145, "SelTOwnerLabel", -1}, {145, "SelPOwnerLabel", -1},
        {151, "IslandCheckSheet", -1}, {152, "IslandCheckButton", -1}, {153, "IslandTexLabel", -1},
        {154, "IslandSizeLabel", -1}, {155, "TileSizeLabel", -1}, {156, "BmpRadio", -1}, {157, "FruchtRadio", -1},
        {158, "HeightRadio", -1}, {159, "FullViewButton", -1},
        {160, "InselTexGrid", 0}, {161, "InselTexGrid", 1}, {162, "InselTexGrid", 2}, {164, "InselTexGrid", 3},
        {163, "OldTexIDLabel", -1}, {164, "NewTexIDLabel", -1},
        {281, "NewIslandButton", -1}, {282, "ExIslandButton", -1}, {291, "NewNameLabel", -1},
        {292, "BrushBox", -1}, {293, "RadioButton1", -1}, {294, "RadioButton2", -1}, {295, "ISizeLabel", -1},
        {295, "Label1", -1}, {296, "RadioButton3", -1}, {297, "Label2", -1}, {298, "DichteLabel", -1},
        {299, "TiereLabel", -1}, {300, "StufenLabel", -1},
        {311, "MinenSheet", -1}, {312, "MinenGrid", 0}, {313, "MinenGrid", 1}, {314, "MinenGrid", 2},
        {315, "MinenBergeLabel", -1}, {331, "AbbauSheet", -1}, {332, "MinenOrteLabel", -1},
        {351, "BuildingSheet", -1}, {352, "StadtListenLabel", -1}, {353, "BauOrteLabel", -1},
        {381, "PflanzenSheet", -1}, {382, "Randbedingungen", -1}, {383, "MinHeightLabel", -1},
        {384, "MaxHeightLabel", -1}, {385, "MinFertilityLabel", -1}, {386, "MaxFertilityLabel", -1},
        {387, "NumTreesPanel", -1}, {388, "MitUeberCheck", -1}, {389, "VerteilSheet", -1}, {390, "ZufallRadio", -1},
        {391, "RegionRadio", -1}, {392, "VerteilButton", -1}, {393, "LoeschButton", -1}, {394, "EinzelRadio", -1},
        {395, "OriLabel", -1}, {396, "ClearAllLabel", -1},
        {411, "GelaendeSheet", -1}, {412, "GelaendeGrid", 0}, {413, "GelaendeGrid", 1}, {414, "GelaendeGrid", 2},
        {415, "GelaendeGrid", 3},
    };
    for (const auto& use : uses) {
        QWidget* widget = control(use.control);
        QVERIFY2(widget != nullptr, use.control);
        QString shown;
        // Header cells are read from the table's header item, which can be null, so item and cast
        // are checked before the text is taken.
        if (use.column >= 0) {
            auto* grid = qobject_cast<QTableWidget*>(widget);
            QVERIFY2(grid != nullptr && grid->horizontalHeaderItem(use.column) != nullptr, use.control);
            shown = grid->horizontalHeaderItem(use.column)->text();
        } else {
            // TabsOf also finds a tab widget for a control that merely lies on a page, so indexOf
            // has to confirm that the widget is a page itself. MinenSheet has an index in
            // PageControl3 and is read as a tab caption; MinenBergeLabel gives -1 and is read as
            // an ordinary control. Kind::Label stands for any non-page here, since VisibleText
            // then goes by class.
            const bool isPage = TabsOf(widget) != nullptr && TabsOf(widget)->indexOf(widget) >= 0;
            const std::optional<QString> text = VisibleText(widget, isPage ? Kind::Page : Kind::Label);
            QVERIFY2(text.has_value(), use.control);
            shown = *text;
        }
        // A plain comparison would show just the two texts. This message adds the line number and
        // the control, without which a mismatch in so long a table would be hard to place.
        QVERIFY2(lines[use.line] == shown, qPrintable(QStringLiteral("line %1 \"%2\" but %3 shows \"%4\"")
                                                          .arg(use.line)
                                                          .arg(lines[use.line], QLatin1String(use.control), shown)));
    }
}

// Checks each line of Buildings.txt by itself for length, characters and form, and then across the
// file for repeated numbers.
void FormDescriptionTests::buildingsFileLinesAreWellFormed() {
    bool utf8 = false;
    const QStringList lines = ReadLines(ResourceFile("Buildings.txt"), &utf8);
    QVERIFY(utf8);
    QVERIFY(lines.size() >= 10);
    // Parts: a number, exactly two digits, further fields without semicolons, the name as the last
    // field, and an optional tail after a semicolon that may not contain a comma. For a line such
    // as "12,23,5,Haus;x", group 1 is 12, group 2 is 23, group 4 is Haus and the tail is ";x". The
    // fields in the middle may be absent or empty, the name may not.
    const QRegularExpression form(QStringLiteral("^(\\d+),(\\d\\d)(,[^,;]*)*,([^,;]+)(;[^,]*)?$"));
    QSet<int> ids;
    for (const QString& line : lines) {
        // ReadLines drops only the empty entry after the final newline, so a blank line anywhere
        // else in the file fails here.
        QVERIFY2(line.size() > 2, qPrintable(line));
        for (QChar ch : line) {
            // Allows printable ASCII only, codes 32 to 126. Tabs, umlauts and the carriage return
            // of a CRLF file are all rejected.
            QVERIFY2(ch.unicode() >= 32 && ch.unicode() < 127, qPrintable(line));
        }
        const QRegularExpressionMatch match = form.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const int footprint = match.captured(2).toInt();
        // Both digits must be 1 to 9: 23 passes, 07 falls below 10, and 20 is divisible by 10.
        QVERIFY2(footprint >= 10 && footprint <= 99 && footprint % 10 != 0, qPrintable(line));
        // Compared as numbers, not as text, so 7 and 07 count as the same entry.
        QVERIFY2(!ids.contains(match.captured(1).toInt()), qPrintable(line));
        ids.insert(match.captured(1).toInt());
        // The name is what follows the last comma, up to the semicolon.
        QVERIFY2(!match.captured(4).trimmed().isEmpty(), qPrintable(line));
    }
}

// Runs the slots of this class and returns the number of failed tests, 0 when all passed. The
// tests create widgets, so a QApplication must already exist when this is called; none is made
// here.
int RunFormDescriptionTests(int argc, char** argv) {
    FormDescriptionTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_form_description.moc"
