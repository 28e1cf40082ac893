// Opening a 400 x 400 island in the window, as a user feels it: from the island check
// button's handler to the first paint of the map that follows, at the tile size the open
// picks (2 pixels for a 400-wide island). Every tile file is present and has been read
// once (the island is opened once before the timed runs), so the files come from the
// cache. The island is made of the demo archive's tiles, exported by the program, in a
// random layout with random rotations. An absolute figure: the best and the median of
// the runs, in milliseconds.
#include "app/dialogs.h"
#include "app/tform1.h"
#include "ui_tform1.h"

#include "imaging/texture_export.h"
#include "texarchive/archive_reader.h"
#include "texglobals/state.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Width = 400;

class ScriptedDialogs : public Dialogs {
  public:
    QStringList openAnswers; // next answers of openFile
    QStringList messages;

    QString openFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QColor chooseColour(QWidget*, const QColor&) override { return {}; }
    void message(QWidget*, const QString& text) override { messages.append(text); }
};

// Notes a paint event of one widget.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QObject* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintWatch() override { widget_->removeEventFilter(this); }
    bool painted = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            painted = true;
        }
        return false;
    }

  private:
    QObject* widget_;
};

// The program folder (text files), the demo workspace, its exported tile files and the
// island made of them.
struct Workload {
    QTemporaryDir dir;
    std::string archive;
    std::string tiles;
    std::string island;
    bool ok = false;

    Workload() {
        const QString built = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        ok = dir.isValid();
        for (const char* name : {"TMainStrings.txt", "Buildings.txt"}) {
            ok = ok && QFile::copy(built + name, dir.path() + QLatin1Char('/') + name);
        }
        if (!ok) {
            return;
        }
        const fs::path root = dir.path().toStdString();
        Tools::WriteDemoWorkspace((root / "demo").string());
        archive = (root / "demo" / "Felder.tex").string();
        tiles = (root / "tiles").string();
        fs::create_directories(tiles);
        TexGlobals::State s;
        for (const TexArchive::TextureRow& row : TexArchive::LoadArchive(s, archive)) {
            Imaging::SelectArchiveRow(s, row.idText, std::to_string(row.palette));
            Imaging::ExportCurrentTexture(s, tiles, row.idText);
        }
        // Tile files are named by their four-digit ID.
        std::vector<uint16_t> ids;
        const std::regex tileName("[0-9A-F]{4}\\.bmp");
        for (const auto& entry : fs::directory_iterator(tiles)) {
            const std::string name = entry.path().filename().string();
            if (std::regex_match(name, tileName)) {
                ids.push_back(static_cast<uint16_t>(std::stoul(name.substr(0, 4), nullptr, 16)));
            }
        }
        ok = !ids.empty();
        island = (root / "Insel400.scp").string();
        Tools::WriteBytes(island, Tools::BuildIsland(RandomIsland(ids)));
    }

    // Blocks of 16 rows, each row split in halves so a block row fits its one-byte width.
    static Tools::IslandPlan RandomIsland(const std::vector<uint16_t>& ids) {
        std::mt19937 random(400);
        Tools::IslandPlan plan;
        plan.width = Width;
        plan.secondSize = Width;
        for (int r0 = 0; r0 < Width; r0 += 16) {
            for (int c0 = 0; c0 < Width; c0 += Width / 2) {
                Tools::TileBlock block{static_cast<uint16_t>(c0), static_cast<uint16_t>(r0), Width / 2, {}};
                for (int cell = 0; cell < 16 * Width / 2; ++cell) {
                    block.tileIds.push_back(
                        static_cast<uint16_t>(ids[random() % ids.size()] | (random() % 4)));
                }
                plan.tiles.push_back(std::move(block));
            }
        }
        return plan;
    }
};

std::vector<double> runs;

void BM_WindowIslandOpen(benchmark::State& st) {
    Workload w;
    if (!w.ok) {
        st.SkipWithError("the text files are not beside the benchmark");
        return;
    }
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, w.dir.path() + QLatin1Char('/'));
    if (!form.FormCreate()) {
        st.SkipWithError("the window did not start");
        return;
    }
    Ui::TForm1& ui = *form.form();
    form.resize(1340, 740);
    form.show();
    dialogs.openAnswers = {QString::fromStdString(w.archive)};
    ui.FelderPathButton->click();
    // Reading the archive may remark on the island folder; only the open's messages count.
    dialogs.messages.clear();
    ui.TexturePathPanel->setText(QString::fromStdString(w.tiles));
    ui.PageControl1->setCurrentWidget(ui.IslandCheckSheet);

    // Clicks the island check button and runs the event loop until the map is painted.
    const auto openAndPaint = [&] {
        PaintWatch watch(ui.MyCanvas);
        dialogs.openAnswers = {QString::fromStdString(w.island)};
        QElapsedTimer timer;
        timer.start();
        ui.IslandCheckButton->click();
        while (!watch.painted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    };
    openAndPaint(); // reads every tile file once
    if (ui.IslandSizePanel->text() != QStringLiteral("400")) {
        st.SkipWithError("the island was not opened");
        return;
    }
    if (!dialogs.messages.isEmpty()) {
        st.SkipWithError(("the open showed a message: " + dialogs.messages.first()).toStdString().c_str());
        return;
    }
    for (auto _ : st) {
        const double t = openAndPaint();
        runs.push_back(t);
        st.SetIterationTime(t);
        QCoreApplication::processEvents();
    }
    st.counters["tile_size"] = ui.TileSizeSpin->value();
}
BENCHMARK(BM_WindowIslandOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end());
        std::printf(
            "figure window island open of a 400 x 400 island to the first painted map, ms (best of %zu): "
            "%.1f\n",
            runs.size(), 1000 * runs.front());
        std::printf(
            "figure window island open of a 400 x 400 island to the first painted map, ms (median): %.1f\n",
            1000 * runs[runs.size() / 2]);
    }
    benchmark::Shutdown();
    return 0;
}
