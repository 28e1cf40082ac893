// The menu bar (File, View, Help), the recent archives and islands, the help and about
// windows, and what the window remembers between runs (size, position, maximised state,
// the splitter) in its own settings file in the user's configuration folder. Quarnite.ini
// keeps only its four folders.
#include "app/paths/qt_path_text.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "islandviews/island_files.h"
#include "platform/program_folders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <optional>

namespace {

constexpr int MostRecentFiles = 8;

const char* RecentKey(TForm1::RecentKind kind) {
    return kind == TForm1::RecentKind::Archive ? "recent/archives" : "recent/islands";
}

} // namespace

QString TForm1::DefaultWindowSettingsFile() {
    return QtPathText::ArgumentText((Platform::UserConfigFolder() / "window.ini").c_str());
}

void TForm1::BuildMenuBar() {
    QMenuBar* bar = menuBar();
    bar->clear();
    const auto add = [this](QMenu* menu, int line, const QKeySequence& keys, auto handler) {
        QAction* action = menu->addAction(MainString(line));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, handler] { guarded(handler); });
        return action;
    };
    QMenu* file = bar->addMenu(MainString(TextLine::MenuFile));
    file->setObjectName(QStringLiteral("FileMenu"));
    add(file, TextLine::MenuOpenArchive, QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        FelderPathButtonClick();
    })->setObjectName(QStringLiteral("OpenArchiveAction"));
    add(file, TextLine::MenuOpenIsland, QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        IslandCheckButtonClick();
    })->setObjectName(QStringLiteral("OpenIslandAction"));
    recentArchivesMenu_ = file->addMenu(MainString(TextLine::MenuRecentArchives));
    recentArchivesMenu_->setObjectName(QStringLiteral("RecentArchivesMenu"));
    recentIslandsMenu_ = file->addMenu(MainString(TextLine::MenuRecentIslands));
    recentIslandsMenu_->setObjectName(QStringLiteral("RecentIslandsMenu"));
    file->addSeparator();
    add(file, TextLine::MenuExport, QKeySequence(), [this] {
        SaveTexturesButtonClick();
    })->setObjectName(QStringLiteral("ExportAction"));
    file->addSeparator();
    add(file, TextLine::MenuQuit, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] {
        close();
    })->setObjectName(QStringLiteral("QuitAction"));

    // The map's zoom works on the map page, so the menu shows it.
    const auto onMap = [this](auto step) {
        return [this, step] {
            ui->PageControl1->setCurrentWidget(ui->IslandCheckSheet);
            step();
        };
    };
    QMenu* view = bar->addMenu(MainString(TextLine::MenuView));
    view->setObjectName(QStringLiteral("ViewMenu"));
    // The map page owns the zoom keys (they zoom at the mouse); the menu names them only,
    // since a second shortcut on the same keys would make both ambiguous.
    const auto named = [](QAction* action, QKeySequence::StandardKey keys) {
        action->setText(action->text() + QLatin1Char('\t') +
                        QKeySequence(keys).toString(QKeySequence::NativeText));
        return action;
    };
    named(add(view, TextLine::MenuZoomIn, QKeySequence(), onMap([this] { ZoomIslandMap(1, std::nullopt); })),
          QKeySequence::ZoomIn)
        ->setObjectName(QStringLiteral("ZoomInAction"));
    named(
        add(view, TextLine::MenuZoomOut, QKeySequence(), onMap([this] { ZoomIslandMap(-1, std::nullopt); })),
        QKeySequence::ZoomOut)
        ->setObjectName(QStringLiteral("ZoomOutAction"));
    add(view, TextLine::MenuFit, QKeySequence(), onMap([this] { FullViewButtonClick(); }))
        ->setObjectName(QStringLiteral("FitAction"));

    QMenu* help = bar->addMenu(MainString(TextLine::MenuHelp));
    help->setObjectName(QStringLiteral("HelpMenu"));
    add(help, TextLine::MenuHelpContents, QKeySequence::HelpContents, [this] {
        ShowHelp();
    })->setObjectName(QStringLiteral("HelpAction"));
    add(help, TextLine::MenuAbout, QKeySequence(), [this] {
        ShowAbout();
    })->setObjectName(QStringLiteral("AboutAction"));
    FillRecentMenus();
}

void TForm1::ShowHelp() {
    // The README's sections for users, installed beside the text files.
    const QString file = ProgramDir + QStringLiteral("quarnite-help.md");
    QFile help(file);
    if (!help.open(QIODevice::ReadOnly)) {
        dialogs_.message(this, MainString(TextLine::HelpMissing).arg(QtPathText::ShownText(file)));
        return;
    }
    dialogs_.showText(this, MainString(TextLine::HelpTitle), QString::fromUtf8(help.readAll()));
}

void TForm1::ShowAbout() {
    dialogs_.about(this, MainString(TextLine::AboutTitle),
                   MainString(TextLine::AboutText)
                       .arg(QCoreApplication::applicationVersion().isEmpty()
                                ? QStringLiteral(QUARNITE_VERSION)
                                : QCoreApplication::applicationVersion(),
                            QString::fromLatin1(qVersion())));
}

QStringList TForm1::RecentFiles(RecentKind kind) const {
    if (windowSettingsFile_.isEmpty()) {
        return {};
    }
    const QSettings settings(windowSettingsFile_, QSettings::IniFormat);
    return settings.value(QLatin1String(RecentKey(kind))).toStringList();
}

void TForm1::SetRecentFiles(RecentKind kind, const QStringList& files) {
    if (windowSettingsFile_.isEmpty()) {
        return;
    }
    QSettings settings(windowSettingsFile_, QSettings::IniFormat);
    settings.setValue(QLatin1String(RecentKey(kind)), files);
    settings.sync();
    FillRecentMenus();
}

void TForm1::RememberRecent(RecentKind kind, const QString& fileName) {
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    QStringList files = RecentFiles(kind);
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > MostRecentFiles) {
        files.removeLast();
    }
    SetRecentFiles(kind, files);
}

void TForm1::OpenRecent(RecentKind kind, const QString& fileName) {
    if (!QFileInfo::exists(fileName)) {
        QStringList files = RecentFiles(kind);
        files.removeAll(fileName);
        SetRecentFiles(kind, files);
        dialogs_.message(this, MainString(TextLine::RecentGone).arg(QtPathText::ShownText(fileName)));
        return;
    }
    // As if given on the command line: an archive is read, an island opened once one is.
    OpenGivenFiles({fileName});
}

void TForm1::FillRecentMenus() {
    for (const RecentKind kind : {RecentKind::Archive, RecentKind::Island}) {
        QMenu* menu = kind == RecentKind::Archive ? recentArchivesMenu_ : recentIslandsMenu_;
        if (menu == nullptr) {
            continue;
        }
        menu->clear();
        const QStringList files = RecentFiles(kind);
        int number = 1;
        for (const QString& fileName : files) {
            // Numbered with a shortcut letter; an & in a name is shown, not taken as one.
            QString shown = QtPathText::ShownText(fileName);
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(shown));
            connect(action, &QAction::triggered, this, [this, kind, fileName] {
                guarded([this, kind, fileName] { OpenRecent(kind, fileName); });
            });
        }
        if (files.isEmpty()) {
            menu->addAction(MainString(TextLine::MenuRecentNone))->setEnabled(false);
        }
    }
}

void TForm1::RestoreWindowState() {
    QSettings settings(windowSettingsFile_, QSettings::IniFormat);
    const bool saved = !windowSettingsFile_.isEmpty() && settings.contains(QStringLiteral("window/geometry"));
    if (saved && restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray())) {
        ui->MainSplitter->restoreState(settings.value(QStringLiteral("window/splitter")).toByteArray());
        splitterPlaced_ = true;
        return;
    }
    // First start: a comfortable size where the screen has room, maximised where it has not.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
    const QSize wanted(1400, 880);
    if (room.width() < wanted.width() + 40 || room.height() < wanted.height() + 60) {
        resize(room.size());
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        resize(wanted);
        move(room.center() - QPoint(wanted.width() / 2, wanted.height() / 2));
    }
}

void TForm1::SaveWindowState() {
    if (windowSettingsFile_.isEmpty()) {
        return;
    }
    QSettings settings(windowSettingsFile_, QSettings::IniFormat);
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/splitter"), ui->MainSplitter->saveState());
    settings.sync();
}

void TForm1::FitLeftPages() {
    // The left pages scroll only up and down (their scroll areas ask for the width of what
    // they hold) and their tab controls show every tab whole, so the left half's minimum is
    // what every page needs.
    for (QTabWidget* tabs : ui->MainControl->findChildren<QTabWidget*>()) {
        tabs->setUsesScrollButtons(false);
        tabs->setElideMode(Qt::ElideNone);
    }
}

void TForm1::PlaceSplitter() {
    // Two fifths for the texture table and the folders, the rest for the pages; where the
    // pages would not get the width their tabs and controls ask for, the table gives up
    // room down to its own minimum (it scrolls sideways). Once the user has moved the
    // splitter (or a saved one was restored) it stays where it is, but never leaves the
    // left page less than it needs.
    const int width = ui->MainSplitter->width() - ui->MainSplitter->handleWidth();
    int leftMinimum = ui->MainControl->minimumSizeHint().width();
    leftMinimum = std::max(leftMinimum, ui->MainControl->tabBar()->sizeHint().width() + 4);
    int left = 0;
    if (splitterPlaced_) {
        if (ui->MainSplitter->sizes().value(0) >= leftMinimum) {
            return;
        }
        left = leftMinimum;
    } else {
        const int rightWanted = ui->PageControl1->sizeHint().width();
        left = width * 2 / 5;
        if (width - left < rightWanted) {
            left = width - rightWanted;
        }
        left = std::max(left, leftMinimum);
    }
    ui->MainSplitter->setSizes({left, std::max(0, width - left)});
}
