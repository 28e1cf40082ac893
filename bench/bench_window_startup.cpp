// The window's start-up to its first painted frame: building the form, reading the text
// files and the settings, filling every caption, showing it and listing the demo islands,
// until the event loop has painted the window once. The floor is the toolkit's own share:
// a plain main window given the same controls from the same form description, shown and
// painted at the same size, with none of the program's start-up work. Both run in one
// process after the application object exists, so loading the program and the platform
// plugin counts in neither.
// Prints "ratio ..." lines after the runs; each figure is the best of the iterations.
#include "app/dialogs.h"
#include "app/tform1.h"
#include "ui_tform1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Answers every dialog as cancelled, so a run never waits for a user.
class SilentDialogs : public Dialogs {
  public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QColor chooseColour(QWidget*, const QColor&) override { return {}; }
    void message(QWidget*, const QString& text) override { messages.append(text); }
    QStringList messages;
};

// Notes the first paint event of any widget inside `window`.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(QWidget* window) : window_(window) {}
    bool painted = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            painted = true;
        }
        return false;
    }

  private:
    QWidget* window_;
};

// Shows the window and runs the event loop until its first frame is painted.
void ShowUntilPainted(QWidget& window) {
    FirstPaint watcher(&window);
    qApp->installEventFilter(&watcher);
    window.show();
    while (!watcher.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The frame is done when the event that painted it has been handled.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&watcher);
}

// A program folder as an installed program has it: the two text files, no settings yet
// (the first start writes them), and the demo islands beside it.
class ProgramFolder {
  public:
    ProgramFolder() {
        const QString built = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        for (const char* name : {"TMainStrings.txt", "Buildings.txt"}) {
            ok_ = ok_ && QFile::copy(built + name, path() + name);
        }
        QDir(path()).mkdir(QStringLiteral("Islands"));
        const QDir islands(built + QStringLiteral("Islands"));
        for (const QString& sub : islands.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir(path() + QStringLiteral("Islands")).mkdir(sub);
            for (const QString& file : QDir(islands.filePath(sub)).entryList(QDir::Files)) {
                QFile::copy(islands.filePath(sub) + QLatin1Char('/') + file,
                            path() + QStringLiteral("Islands/") + sub + QLatin1Char('/') + file);
            }
        }
    }
    bool ok() const { return ok_ && dir_.isValid(); }
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    // Each start finds no settings, as the first start of a new installation does.
    void forgetSettings() const { QFile::remove(path() + QStringLiteral("Quarnite.ini")); }

  private:
    QTemporaryDir dir_;
    bool ok_ = true;
};

double Seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

struct Best {
    double window = std::numeric_limits<double>::max();
    double floor = std::numeric_limits<double>::max();
};
Best best;

void BM_WindowStartUp(benchmark::State& st) {
    ProgramFolder folder;
    if (!folder.ok()) {
        st.SkipWithError("the text files are not beside the benchmark");
        return;
    }
    int iteration = 0;
    for (auto _ : st) {
        folder.forgetSettings();
        // Alternate which one starts first, so neither always meets a cold cache.
        for (int phase = 0; phase < 2; ++phase) {
            if ((phase + iteration) % 2 == 0) {
                SilentDialogs dialogs;
                const double t = Seconds([&] {
                    auto form = std::make_unique<TForm1>(dialogs, folder.path());
                    if (form->FormCreate()) {
                        ShowUntilPainted(*form);
                    }
                });
                best.window = std::min(best.window, t);
                st.SetIterationTime(t);
                if (!dialogs.messages.isEmpty()) {
                    st.SkipWithError(
                        ("start-up showed a message: " + dialogs.messages.first()).toStdString().c_str());
                    return;
                }
            } else {
                const double t = Seconds([&] {
                    QMainWindow plain;
                    Ui::TForm1 controls;
                    controls.setupUi(&plain);
                    ShowUntilPainted(plain);
                });
                best.floor = std::min(best.floor, t);
            }
            QCoreApplication::processEvents();
        }
        ++iteration;
    }
    st.counters["window_ms"] = 1000 * best.window;
    st.counters["floor_ms"] = 1000 * best.floor;
}
BENCHMARK(BM_WindowStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (best.floor > 0 && best.floor < std::numeric_limits<double>::max()) {
        std::printf(
            "ratio window start-up to first frame / the same controls shown bare (%.1f ms / %.1f ms): %.2f\n",
            1000 * best.window, 1000 * best.floor, best.window / best.floor);
    }
    benchmark::Shutdown();
    return 0;
}
