// The window fits its screen: on the offscreen platform with a screen of the size given
// on the command line (WIDTHxHEIGHT[@SCALE]), the window as a window manager would show it
// maximised holds every page whole, in English and in German: every visible control lies
// inside the screen and inside the controls around it, no page needs its scroll bars, and no
// caption, tab, header or path is cut where the page has room.
#include "window_test_support.h"

#include "app/widgets/path_panel.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>

namespace {

// Room a window manager's title bar and frame take from a maximised window, in logical
// pixels (a title bar of 30 device pixels at 100 % is 15 at 200 %, so this is generous).
constexpr int TitleBarAllowance = 32;

// Gives a fault line a findable name: the widget's own object name, or else that of the nearest
// named ancestor. Names starting with qt_ are the toolkit's own and count as none. An unnamed
// label directly in EditorSheet becomes "inside EditorSheet (QLabel)"; with no name up to the
// window, only the class remains.
QString Describe(const QWidget* widget) {
    QString name = widget->objectName().startsWith(QLatin1String("qt_")) ? QString() : widget->objectName();
    for (const QWidget* w = widget->parentWidget(); name.isEmpty() && w != nullptr; w = w->parentWidget()) {
        name = w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))
                   ? QString()
                   : QStringLiteral("inside ") + w->objectName();
    }
    return QStringLiteral("%1 (%2)").arg(name, QLatin1String(widget->metaObject()->className()));
}

// Parts of compound controls (a table's cells, a spin box's editor, a memo's viewport) and
// the island map, which scrolls inside its box by design, are checked as their control.
bool InsideCompound(const QWidget* widget, const QWidget* window) {
    // The walk starts at the parent, so a table or spin box is not inside itself and is still
    // checked; only its parts are left out.
    for (const QWidget* w = widget->parentWidget(); w != nullptr && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QTabBar*>(w) || w->objectName() == QLatin1String("CanvasScroller")) {
            return true;
        }
    }
    return false;
}

// Both tests run the same walk on a freshly started window and differ only in the language.
// CheckEveryPage brings the pages to the front one by one, CheckShown notes what is wrong on each
// in faults_, and the test fails once at the end with the whole list.
class FitsTests : public QObject {
    Q_OBJECT

  public:
    FitsTests(QSize screen, double scale) : screen_(screen), scale_(scale) {}

  private slots:
    void everyPageIsWholeInEnglish() { CheckEveryPage(false); }
    void everyPageIsWholeInGerman() { CheckEveryPage(true); }

  private:
    void CheckEveryPage(bool german);
    void OpenContent();
    void CheckShown(const QString& where);

    // In device pixels, as given on the command line; divided by scale_ before it is compared with
    // the toolkit's logical sizes.
    QSize screen_;
    double scale_;
    WindowFixture f_;
    // Shared by both tests, so CheckEveryPage clears it before its walk.
    QStringList faults_;
};

// Fills the window through its own buttons. Each answer is queued before the click that uses it
// up, because an empty queue answers as a cancelled dialog. The archive comes before the island,
// since the island check needs one.
void FitsTests::OpenContent() {
    // Long names and owners, so the columns and panels carry real text.
    Tools::ArchivePlan plan;
    for (uint16_t p = 1; p <= 40; ++p) {
        plan.palettes.push_back(Tools::GradientPalette(p, static_cast<uint8_t>(p)));
    }
    for (uint16_t id = 1; id <= 30; ++id) {
        // Texture ids run 5, 10 ... 150 and the second number runs 2 ... 31, inside the palette
        // ids 1 ... 40 made above. The last round gives 150 and 31, the two ids that get an owner
        // below.
        plan.textures.push_back({static_cast<uint16_t>(id * 5),
                                 static_cast<uint16_t>(1 + id % 40),
                                 Tools::PatternPixels(static_cast<uint8_t>(id)),
                                 "Sand-WieseSuedVariante" + std::to_string(id) + ".bmp",
                                 {}});
    }
    plan.version = 1;
    plan.userTextures = {{150, "Demo Modder"}};
    plan.userPalettes = {{31, "Demo Modder"}};
    f_.ChooseArchive(plan, QStringLiteral("Felder.tex"));
    WriteAll(f_.Path(QStringLiteral("Islands/Sued/Suedinsel.scp")),
             ToBytes(Tools::BuildIsland(Tools::SmallSettledIsland())));
    f_.dialogs.folderAnswers = {f_.Path(QStringLiteral("Islands"))};
    QTest::mouseClick(f_.ui()->IslandPathButton, Qt::LeftButton);
    f_.dialogs.openAnswers = {f_.Path(QStringLiteral("Islands/Sued/Suedinsel.scp"))};
    QTest::mouseClick(f_.ui()->IslandCheckButton, Qt::LeftButton);
    // Set directly instead of through a click, so that this panel too holds a long path when the
    // pages are checked.
    f_.ui()->SelectedIslandPanel->setText(f_.Path(QStringLiteral("Islands/Sued/Suedinsel.scp")));
}

void FitsTests::CheckEveryPage(bool german) {
    // Must be set before Start, which settles the language. LC_ALL and LC_MESSAGES would override
    // LANG, so they are removed.
    qputenv("LANG", german ? "de_DE.UTF-8" : "C");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    f_.NewProgramFolder();
    f_.CopyResources();
    // The German texts are present in the English run too, so that run also shows that their mere
    // presence does not switch the language.
    QVERIFY(QFile::copy(QStringLiteral(QUARNITE_RESOURCES_DIR "/TMainStrings.de.txt"),
                        f_.Path(QStringLiteral("TMainStrings.de.txt"))));
    QVERIFY(f_.Start());
    QCOMPARE(f_.form->textsAreGerman(), german);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Proves that the screen file and the scale factor set in main took effect: 1280x720 at 1.5
    // must arrive as 853 x 480 logical pixels.
    QCOMPARE(available.size(), QSize(qRound(screen_.width() / scale_), qRound(screen_.height() / scale_)));
    // What a window manager gives a maximised window: the screen below its title bar.
    const QRect room = available.adjusted(0, TitleBarAllowance, 0, 0);
    // Shown before measuring, because the frame's size is known only once the window has one.
    f_.form->show();
    // The frame (the offscreen platform draws a thin one) stands inside the room.
    const QRect framed = f_.form->frameGeometry();
    const QRect inner = f_.form->geometry();
    const QMargins frame(inner.left() - framed.left(), inner.top() - framed.top(),
                         framed.right() - inner.right(), framed.bottom() - inner.bottom());
    // setGeometry places the area without the frame, so the frame's margins are taken off first;
    // otherwise the framed window would stick out of the room.
    f_.form->setGeometry(room.marginsRemoved(frame));
    QVERIFY(QTest::qWaitForWindowExposed(f_.form.get()));
    // Loaded only now that the window has its final size, so content that forces it to grow is
    // noticed by the checks below.
    OpenContent();
    if (qEnvironmentVariableIsSet("QUARNITE_FITS_DEBUG")) {
        for (QWidget* w : f_.form->findChildren<QWidget*>()) {
            // The larger of hint and explicit minimum in each direction, which is what a layout
            // has to grant.
            const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize());
            if (need.width() > 200 || need.height() > 150 ||
                (f_.ui()->IslandCheckSheet->isAncestorOf(w) && need.width() > 100)) {
                qInfo("needs %d x %d: %s", need.width(), need.height(), qPrintable(Describe(w)));
            }
        }
    }
    // Prints the layout tree of the widget with this object name, which must have a layout; the
    // checks themselves are not affected.
    if (const QByteArray page = qgetenv("QUARNITE_FITS_LAYOUT"); !page.isEmpty()) {
        // A std::function rather than auto, because the lambda calls itself through the captured
        // reference.
        std::function<void(QLayout*, int)> walk = [&walk](QLayout* layout, int depth) {
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* item = layout->itemAt(i);
                const QString name = item->widget()   ? item->widget()->objectName()
                                     : item->layout() ? item->layout()->objectName()
                                                      : QStringLiteral("spacer");
                // The width given to the empty string makes the indent: two blanks for each level.
                qInfo("%*s%s min %d x %d", depth * 2, "", qPrintable(name), item->minimumSize().width(),
                      item->minimumSize().height());
                // Only nested layouts are followed. A widget's item has no layout of its own here,
                // so another widget's inside needs a run with that widget's name.
                if (item->layout() != nullptr) {
                    walk(item->layout(), depth + 1);
                }
            }
        };
        walk(f_.form->findChild<QWidget*>(QString::fromLatin1(page))->layout(), 0);
    }
    // A window is not made smaller than its layout's minimum, so this names the size needed before
    // the position check fails without numbers.
    QVERIFY2(f_.form->minimumSizeHint().width() <= room.width() &&
                 f_.form->minimumSizeHint().height() <= room.height(),
             qPrintable(QStringLiteral("the window needs %1 x %2")
                            .arg(f_.form->minimumSizeHint().width())
                            .arg(f_.form->minimumSizeHint().height())));
    QVERIFY(room.contains(f_.form->frameGeometry()));

    faults_.clear();
    // Every page of every tab control, each with the pages of the other tab controls as
    // they stand.
    const QList<QTabWidget*> tabControls = f_.form->findChildren<QTabWidget*>();
    for (QTabWidget* tabs : tabControls) {
        const int before = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // A page inside another is checked with the outer page shown.
            for (QWidget* w = tabs->parentWidget(); w != nullptr; w = w->parentWidget()) {
                if (auto* outer = qobject_cast<QTabWidget*>(w)) {
                    for (int k = 0; k < outer->count(); ++k) {
                        // Only the page that holds the inner tab control is brought forward. The
                        // loop goes on to the window, so deeper nesting is opened at every level.
                        if (outer->widget(k)->isAncestorOf(tabs)) {
                            outer->setCurrentIndex(k);
                        }
                    }
                }
            }
            // Layout requests travel up one level per event round, as they do between a
            // user's clicks.
            for (int round = 0; round < 8; ++round) {
                QApplication::processEvents();
            }
            CheckShown(tabs->widget(i)->objectName());
        }
        // Sets back this control only; an outer one keeps the page chosen for it above.
        tabs->setCurrentIndex(before);
    }
    // Two unnamed widgets in the same parent can give identical lines, for they are described
    // alike.
    faults_.removeDuplicates();
    for (const QString& line : faults_) {
        qInfo("%s", qPrintable(line));
    }
    QVERIFY2(faults_.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults_.size())));
    f_.Release();
}

// Looks at everything visible in the window, not just the page named by where. A fault outside the
// tab controls is therefore listed once for each page.
void FitsTests::CheckShown(const QString& where) {
    QWidget* window = f_.form.get();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto fault = [this, &where](const QWidget* w, const QString& what) {
        faults_.append(QStringLiteral("%1: %2 %3").arg(where, Describe(w), what));
    };
    if (!screen.contains(window->frameGeometry())) {
        faults_.append(QStringLiteral("%1: the window grew to %2 x %3")
                           .arg(where)
                           .arg(window->frameGeometry().width())
                           .arg(window->frameGeometry().height()));
        if (qEnvironmentVariableIsSet("QUARNITE_FITS_DEBUG")) {
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (w->isVisibleTo(window) && w->minimumSizeHint().width() > 100) {
                    qInfo("  shown, needs %d: %s", w->minimumSizeHint().width(), qPrintable(Describe(w)));
                }
            }
        }
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Controls on pages behind the current one are not visible to the window and wait their
        // turn. Menus and other top-level widgets have their own place on the screen.
        if (!w->isVisibleTo(window) || w->isWindow() || InsideCompound(w, window)) {
            continue;
        }
        // Screen coordinates, so that widgets with different parents can be compared directly.
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!screen.contains(global)) {
            fault(w, QStringLiteral("lies outside the screen"));
            continue;
        }
        // Inside every control around it: nothing cut by a page that is too small.
        for (QWidget* outer = w->parentWidget(); outer != nullptr && outer != window;
             outer = outer->parentWidget()) {
            const QRect outerGlobal(outer->mapToGlobal(QPoint(0, 0)), outer->size());
            if (!outerGlobal.contains(global)) {
                fault(w, QStringLiteral("is cut by ") + Describe(outer));
                // The innermost control that cuts it is enough; those further out would repeat the
                // same fault. The checks of its text below still run.
                break;
            }
        }
        // Only areas that fit their contents to the viewport count; one with contents of fixed
        // size is meant to scroll.
        if (auto* area = qobject_cast<QScrollArea*>(w); area != nullptr && area->widgetResizable()) {
            if (area->verticalScrollBar()->isVisible() || area->horizontalScrollBar()->isVisible()) {
                fault(w, QStringLiteral("needs its scroll bars"));
                if (qEnvironmentVariableIsSet("QUARNITE_FITS_DEBUG")) {
                    qInfo("  %s: viewport %d x %d, contents %d x %d, minimum %d x %d, for its width %d",
                          qPrintable(area->objectName()), area->viewport()->width(),
                          area->viewport()->height(), area->widget()->width(), area->widget()->height(),
                          area->widget()->minimumSizeHint().width(),
                          area->widget()->minimumSizeHint().height(),
                          area->widget()->heightForWidth(area->viewport()->width()));
                }
            }
        }
        if (auto* path = qobject_cast<PathPanel*>(w)) {
            // The panel may break a path over several lines, so line breaks are taken out before
            // comparing; anything else missing or added means it was shortened.
            if (QString(path->shownText()).remove(QLatin1Char('\n')) != path->text()) {
                fault(w, QStringLiteral("shows its path cut: ") + path->shownText());
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // Wrapped, empty and picture labels have no single line to measure, and for rich text
            // the width would include the markup.
            if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
                label->textFormat() != Qt::RichText &&
                label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width()) {
                fault(w, QStringLiteral("cuts its text: ") + label->text());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // The size hint holds the caption plus the style's padding, so a button narrower than
            // that counts as cut even if the bare text would just fit.
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width()) {
                fault(w, QStringLiteral("cuts its caption: ") + button->text());
            }
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                const int textWidth = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
                // Allows 8 pixels beside the text: a caption 60 wide needs a tab of 68. A tab
                // partly outside the bar, as when the bar scrolls, is a fault too.
                if (bar->tabRect(i).width() < textWidth + 8 || !bar->rect().contains(bar->tabRect(i))) {
                    fault(w, QStringLiteral("cuts its tab: ") + bar->tabText(i));
                }
            }
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            QHeaderView* header = table->horizontalHeader();
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* item = table->horizontalHeaderItem(c);
                // A hidden column has width 0 and would always look cut, and a column without a
                // header item gives null. With the 6 pixels of margin, a text 50 wide needs a
                // column of at least 56.
                if (!header->isSectionHidden(c) && item != nullptr && !item->text().isEmpty() &&
                    header->fontMetrics().horizontalAdvance(item->text()) + 6 > header->sectionSize(c)) {
                    fault(w, QStringLiteral("cuts its column header: ") + item->text());
                }
            }
        }
    }
}

} // namespace

// Written out instead of QTEST_MAIN, because screen and scale must be in the environment before
// QApplication is constructed.
int main(int argc, char** argv) {
    // The screen: WIDTHxHEIGHT, optionally @SCALE (the toolkit's scale factor).
    QSize screen(1280, 720);
    double scale = 1.0;
    if (argc > 1) {
        const QString screenArgument = QString::fromLocal8Bit(argv[1]);
        const QStringList parts = screenArgument.split(QLatin1Char('@'));
        const QStringList size = parts.value(0).split(QLatin1Char('x'));
        screen = QSize(size.value(0).toInt(), size.value(1).toInt());
        scale = parts.size() > 1 ? parts.value(1).toDouble() : 1.0;
        --argc;
        ++argv;
    }
    // Lives until main ends; destroying it deletes the file the platform plugin reads.
    QTemporaryFile config;
    if (!config.open()) {
        return 2;
    }
    config.write(QStringLiteral(R"({"screens": [{"name": "fits", "x": 0, "y": 0, "width": %1, "height": %2,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(screen.width())
                     .arg(screen.height())
                     .toUtf8());
    // Writes the buffered text to disk, so the plugin finds the whole file; the name stays valid
    // after closing.
    config.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.fileName().toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Declared after app and so destroyed before it, as the fixture's widgets need a living
    // application.
    FitsTests tests(screen, scale);
    return QTest::qExec(&tests, argc, argv);
}

#include "test_fits.moc"
