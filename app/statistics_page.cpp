// Handlers of the two statistics pages: texture use over the island list or the
// selected island, and the islands that use a palette. The runs are library calls;
// these handlers read the controls, wrap a run in a progress dialog and show the result.
#include "click_filter.h"
#include "string_grid.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "islandviews/csv_text.h"
#include "app/paths/qt_path_text.h"
#include "islandviews/island_files.h"
#include "islandviews/island_run.h"
#include "islandviews/palette_use.h"
#include "islandviews/texture_scan.h"
#include "islandviews/texture_use.h"
#include "platform/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QTextBlock>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The palette statistics need this many palettes in the archive, and an island folder
// text of at least this length.
constexpr int MinimumPalettes = 30;
constexpr qsizetype MinimumFolderText = 4;

// A modal progress dialog over a run of islands: it names the island being read and
// lets the user cancel between two islands.
class IslandRunDialog {
  public:
    IslandRunDialog(QWidget* parent, const QString& title, qsizetype islands, const QString& cancelText,
                    QString labelText)
        : dialog_(QString(), cancelText, 0, static_cast<int>(islands), parent), islands_(islands),
          labelText_(std::move(labelText)) {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(0);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
    }

    IslandViews::RunProgress Callback() {
        return [this](std::size_t index, const std::filesystem::path& path) {
            dialog_.setLabelText(QString(labelText_).arg(index + 1).arg(islands_) + QLatin1Char('\n') +
                                 QtPathText::ShownPath(path));
            // A modal dialog processes events here, so the window stays painted and the
            // cancel button is seen.
            dialog_.setValue(static_cast<int>(index));
            return !dialog_.wasCanceled();
        };
    }
    void Finish() { dialog_.setValue(static_cast<int>(islands_)); }

  private:
    QProgressDialog dialog_;
    qsizetype islands_;
    QString labelText_;
};

} // namespace

void TForm1::connectStatisticsPages() {
    for (QPushButton* button : {ui->DoItButton, ui->DoItButton1}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { guarded([this, button] { DoItButtonClick(button); }); });
    }
    connect(ui->ShowPalStatButton, &QPushButton::clicked, this,
            [this] { guarded([this] { ShowPalStatButtonClick(); }); });
    // The text cursor has moved to the clicked line by the time the button is released.
    ui->InselMemo->viewport()->installEventFilter(
        new ClickFilter(this, [this] { guarded([this] { InselMemoClick(); }); }));
    // A click anywhere in the result grid, its header row included, offers to save it.
    auto* saveClick =
        new ClickFilter(this, [this] { guarded([this] { BRResultGridClick(ui->BRResultGrid); }); });
    ui->BRResultGrid->viewport()->installEventFilter(saveClick);
    // The header sorts the counts; the described click on the cells still saves them.
    // A visible way to save, with Ctrl+S while the page is shown (set with its text).
    saveCsvButton_ = new QPushButton();
    saveCsvButton_->setObjectName(QStringLiteral("SaveCsvButton"));
    StringGrid::InsertBeside(ui->BRResultGrid, saveCsvButton_, true);
    connect(saveCsvButton_, &QPushButton::clicked, this,
            [this] { guarded([this] { SaveResultCsvClick(); }); });
}

QStringList TForm1::IslandList() const {
    // One island path per line; a blank line names no island.
    QStringList lines = ui->InselMemo->toPlainText().split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

void TForm1::ReportRunEnd(const IslandViews::RunOutcome& outcome, qsizetype islands) {
    if (outcome.failure && outcome.islandsTaken == 0) {
        dialogs_.message(this, QStringLiteral("%1: %2")
                                   .arg(QtPathText::ShownPath(outcome.failure->file))
                                   .arg(QString::fromStdString(outcome.failure->reason)));
    } else if (outcome.failure) {
        dialogs_.message(this,
                         QStringLiteral("%1: %2\n")
                                 .arg(QtPathText::ShownPath(outcome.failure->file))
                                 .arg(QString::fromStdString(outcome.failure->reason)) +
                             MainString(TextLine::RunStoppedAt).arg(outcome.islandsTaken));
    } else if (outcome.cancelled) {
        dialogs_.message(this, MainString(TextLine::RunCancelled).arg(outcome.islandsTaken).arg(islands));
    }
}

void TForm1::InselMemoClick() {
    if (ui->InselMemo->document()->isEmpty()) {
        return;
    }
    ui->SelectedIslandPanel->setText(ui->InselMemo->textCursor().block().text());
}

void TForm1::BRResultGridClick(QTableWidget*) {
    SaveResultCsvClick();
}

void TForm1::SaveResultCsvClick() {
    QTableWidget* grid = ui->BRResultGrid;
    const QString fileName = dialogs_.saveFile(this, MainString(TextLine::SaveResultTitle), WorkDir,
                                               MainString(TextLine::FilterCsv), QStringLiteral("csv"));
    if (fileName.isEmpty()) {
        return;
    }
    // The file's header is the fixed one the command line writes too, whatever the grid's
    // header says in the user's language; the rows in the order the run listed them.
    std::vector<std::vector<std::string>> rows = {IslandViews::TextureUseCells({}).front()};
    for (const int r : StringGrid::DescribedRows(grid)) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 0; c < grid->columnCount(); ++c) {
            row.push_back(StringGrid::Cell(grid, r, c).toStdString());
        }
    }
    const std::string text = IslandViews::CsvText(rows);
    // The islands the statistics were taken from are this save's inputs.
    Platform::CheckOutputTarget(PathOf(fileName), PathsOf(IslandList()));
    Platform::WriteFileWhole(PathOf(fileName), reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ui->StatusPanel->setText(MainString(TextLine::SavedCsv).arg(QDir::toNativeSeparators(fileName)));
}

void TForm1::ShowPalStatButtonClick() {
    if (State.PaletteCount < MinimumPalettes || ui->InselPathPanel->text().size() < MinimumFolderText) {
        dialogs_.message(this, MainString(192));
        return;
    }
    // A palette the archive lacks would find no island, which says nothing about the islands.
    const int palette = ui->PaletteSpin->value();
    const bool known = std::any_of(State.PaletteList.begin(), State.PaletteList.end(),
                                   [palette](const auto& record) { return record->ID == palette; });
    if (!known) {
        dialogs_.message(this,
                         MainString(TextLine::PaletteNotInArchive).arg(palette).arg(State.PaletteCount));
        return;
    }
    ui->PalResultMemo->clear();
    ui->TotalPalettePanel->clear();
    const QStringList islands = IslandList();
    if (islands.isEmpty()) {
        dialogs_.message(this, MainString(193));
        ui->TotalPalettePanel->setText(QStringLiteral("0"));
        return;
    }
    IslandRunDialog progress(this, ui->ShowPalStatButton->text(), islands.size(),
                             MainString(TextLine::Cancel), MainString(TextLine::ReadingIsland));
    const IslandViews::PaletteUseResult result = IslandViews::FindPaletteUse(
        PathsOf(islands), ui->PaletteSpin->value(), State.TexturePaletteTable, progress.Callback());
    progress.Finish();
    QStringList names;
    for (std::size_t index : result.islands) {
        // The path, as the command line lists it: two islands of one name in two folders differ.
        names.append(islands[static_cast<qsizetype>(index)]);
    }
    ui->PalResultMemo->setPlainText(names.join(QLatin1Char('\n')));
    ui->TotalPalettePanel->setText(QString::number(names.size()));
    ReportRunEnd(result.outcome, islands.size());
}

void TForm1::DoItButtonClick(const QObject* button) {
    const bool selectedOnly = button != nullptr && button->property("tag").toInt() == 1;
    if (selectedOnly && ui->SelectedIslandPanel->text().size() < 2) {
        dialogs_.message(this, MainString(TextLine::NeedSelectedIsland));
        return;
    }
    StringGrid::SetRowCount(ui->BRResultGrid, 1);
    ui->TroubleMemo->clear();
    ui->NumFilesPanel->clear();
    State.TextureUseCounts = {};

    const QStringList islands = selectedOnly ? QStringList{ui->SelectedIslandPanel->text()} : IslandList();
    IslandViews::TextureUseResult result;
    if (selectedOnly) {
        result = IslandViews::CountTextureUse(PathsOf(islands));
    } else if (!islands.isEmpty()) {
        IslandRunDialog progress(this, ui->DoItButton->text(), islands.size(), MainString(TextLine::Cancel),
                                 MainString(TextLine::ReadingIsland));
        const IslandViews::RunProgress dialogStep = progress.Callback();
        // The panel follows the island being read, as the dialog does.
        const IslandViews::RunProgress step = [this, &dialogStep](std::size_t index,
                                                                  const std::filesystem::path& path) {
            ui->NumFilesPanel->setText(QString::number(index));
            return dialogStep(index, path);
        };
        result = IslandViews::CountTextureUse(PathsOf(islands), step);
        progress.Finish();
        // The position, counted from 0, of the last island counted.
        ui->NumFilesPanel->setText(
            result.outcome.islandsTaken > 0 ? QString::number(result.outcome.islandsTaken - 1) : QString());
    }
    // The totals stay for the next island opened, which adds to them.
    State.TextureUseCounts = result.counts;
    KeepIslandTextureUse(islands, result);

    QStringList trouble;
    for (std::size_t index : result.problemIslands) {
        trouble.append(QString::fromStdString(IslandViews::ProblemGroupLine(
            PathOf(islands[static_cast<qsizetype>(index)]), MainString(182).toStdString())));
    }
    ui->TroubleMemo->setPlainText(trouble.join(QLatin1Char('\n')));

    const std::vector<IslandViews::TextureUseRow> rows = IslandViews::TextureUseRows(result.counts);
    const auto cells = IslandViews::TextureUseCells(rows);
    StringGrid::SetRowCount(ui->BRResultGrid, static_cast<int>(cells.size()));
    for (std::size_t r = 1; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            StringGrid::SetCell(ui->BRResultGrid, static_cast<int>(r), static_cast<int>(c),
                                QString::fromStdString(cells[r][c]));
        }
    }
    StringGrid::FitColumns(ui->BRResultGrid);
    // The heading says what was counted.
    ui->TexUseLabel->setText(selectedOnly
                                 ? MainString(TextLine::CountedOneHeading)
                                       .arg(QFileInfo(ui->SelectedIslandPanel->text()).fileName())
                                 : MainString(TextLine::CountedAllHeading).arg(result.outcome.islandsTaken));
    ReportRunEnd(result.outcome, islands.size());
}
