// Opening what the window is given: files and folders named on its command line or
// dropped on it. Each kind goes the way the user would take it by hand: an archive as
// if chosen with FelderPathButton, a folder as if chosen with IslandPathButton, an
// island as the island check opens one.
#include "tform1.h"

#include "app/paths/qt_path_text.h"
#include "islandviews/island_files.h"
#include "platform/readable_file.h"
#include "texarchive/archive_reader.h"
#include "text_lines.h"
#include "ui_tform1.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The archive a first island is read with when none has been read yet: the one in the
// folder the user last chose an archive in.
const QString RememberedArchiveName = QStringLiteral("Felder.tex");

QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            // The path's bytes, percent-decoded as they are: a name that is not UTF-8
            // reaches the file system unchanged (see ArgumentText).
            const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            files.append(QtPathText::ArgumentText(bytes.constData()));
        }
    }
    return files;
}

// Opened once the drop has ended, so a message box does not hold the drag source.
void OpenLater(TForm1* form, const QStringList& files) {
    QMetaObject::invokeMethod(
        form, [form, files] { form->OpenGivenFiles(files); }, Qt::QueuedConnection);
}

// Takes drags of local files from the controls that would take them as text (line
// edits, memos), so a file dropped anywhere on the window opens.
class FileDropFilter : public QObject {
  public:
    explicit FileDropFilter(TForm1* form) : QObject(form), form_(form) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty()) {
                break;
            }
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop) {
                OpenLater(form_, files);
            }
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    TForm1* form_;
};

bool EndsWithCaseless(const QString& name, const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

QString TForm1::ArchiveRefusal(const QString& fileName) const {
    // The archive is read into a state of its own first: a refused file leaves the archive
    // shown, its folder and the settings as they were.
    const std::filesystem::path path = PathOf(fileName);
    auto probe = std::make_unique<TexGlobals::State>();
    TexArchive::LoadArchive(*probe, path);
    if (!probe->PaletteList.empty() || !probe->TextureList.empty()) {
        return QString();
    }
    const QString shown = QtPathText::ShownPath(path);
    if (EndsWithCaseless(fileName, ".scp") || Platform::FileHolds(path, "INSEL")) {
        return MainString(TextLine::ArchiveIsIsland).arg(shown);
    }
    return MainString(TextLine::NotAnArchive).arg(shown);
}

QString TForm1::IslandRefusal(const QString& fileName) const {
    const std::filesystem::path path = PathOf(fileName);
    std::error_code error;
    // A file that is not there is left to the reading, which says nothing about it.
    if (!std::filesystem::exists(path, error)) {
        return QString();
    }
    const QString shown = QtPathText::ShownPath(path);
    const bool isArchive = !ArchiveFile.empty() && std::filesystem::equivalent(path, ArchiveFile, error);
    if (isArchive || EndsWithCaseless(fileName, ".tex")) {
        return MainString(TextLine::IslandIsArchive).arg(shown);
    }
    if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0) {
        return MainString(TextLine::EmptyIsland).arg(shown);
    }
    if (!Platform::FileHolds(path, "INSEL")) {
        return MainString(TextLine::NotAnIsland).arg(shown);
    }
    return QString();
}

void TForm1::AcceptFileDrops() {
    setAcceptDrops(true);
    auto* filter = new FileDropFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->acceptDrops()) {
            child->installEventFilter(filter);
        }
    }
}

void TForm1::OpenGivenFiles(const QStringList& paths) {
    QStringList archives, folders, islands;
    for (const QString& path : paths) {
        // A relative path means the folder the program was started in; the panels and
        // the settings hold absolute ones. The checks go to the file system by the
        // name's bytes.
        const std::filesystem::path local = QtPathText::LocalPath(path);
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(local, error).lexically_normal();
        const QString absoluteText = QtPathText::ArgumentText(absolute.c_str());
        const QString suffix = QString::fromStdString(local.extension().string()).toLower();
        if (std::filesystem::is_directory(local, error)) {
            folders.append(absoluteText);
        } else if (!std::filesystem::exists(local, error)) {
            // The dialogs never return a missing file; named by hand, it says so.
            ShowError(QtPathText::ShownText(path) + QStringLiteral(": ") +
                      QString::fromLocal8Bit(std::strerror(ENOENT)));
        } else if (suffix == QLatin1String(".tex")) {
            archives.append(absoluteText);
        } else if (suffix == QLatin1String(".scp")) {
            islands.append(absoluteText);
        } else {
            ShowError(QtPathText::ShownText(path) +
                      QStringLiteral(": not a texture archive (*.tex), an island file (*.scp) or a folder"));
        }
    }
    // Archives first, so the islands opened after them show their textures' names.
    for (const QString& archive : archives) {
        guarded([this, &archive] {
            LoadTextureArchive(archive);
            ShowArchivePalettes();
        });
    }
    for (const QString& folder : folders) {
        guarded([this, &folder] {
            ListIslandFiles(folder);
            WriteSettings(true);
        });
    }
    for (const QString& island : islands) {
        guarded([this, &island] { OpenGivenIsland(island); });
    }
}

void TForm1::OpenGivenIsland(const QString& fileName) {
    // An island given alone (a double-click in a file manager) is read with the archive
    // the user last chose, when its folder still holds one.
    if (ui->AnzPalettenPanel->text().isEmpty() && !ui->FelderPathPanel->text().isEmpty()) {
        const QString remembered = QDir(ui->FelderPathPanel->text()).filePath(RememberedArchiveName);
        std::error_code error;
        if (std::filesystem::is_regular_file(PathOf(remembered), error)) {
            LoadTextureArchive(remembered);
            ShowArchivePalettes();
        }
    }
    // From here on as the island check: no archive, no island.
    if (!ArchiveReadForIslands()) {
        return;
    }
    CheckIsland(fileName);
    // What was opened is what the window shows: the island's map.
    ui->PageControl1->setCurrentWidget(ui->IslandCheckSheet);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    OpenLater(this, files);
}
