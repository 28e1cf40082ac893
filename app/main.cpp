#include "dialogs.h"
#include "tform1.h"

#include "texglobals/output_file.h"
#include "texglobals/program_files.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Last safety net: handlers catch their own exceptions through guarded().
class Application : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            QMessageBox::critical(nullptr, QString(), QString::fromUtf8(error.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Interrupted writes leave no temporary files; one over the size limit is an error.
    TexGlobals::HandleOutputSignals();
    Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quarnite"));
    QtDialogs dialogs;
    // The text files and the settings lie beside the program, or in the installed share folder.
    const std::string folder =
        TexGlobals::ProgramTextFolder(QCoreApplication::applicationDirPath().toStdString());
    TForm1 form(dialogs, QString::fromStdString(folder));
    if (!form.FormCreate()) {
        return 0;
    }
    form.show();
    return Application::exec();
}
