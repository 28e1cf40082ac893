/*
 * Asks the user through modal Qt dialogs and hands back plain values, so callers deal with a
 * string, a colour or a bool and not with dialog objects. The questions block in a nested event
 * loop until answered. The help window works differently: it is non-modal, belongs to the main
 * window and is found again by object name, so later calls refill the same window.
 */
#include "dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

QString QtDialogs::openFile(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filter, const QString& defaultSuffix) {
    // A dialog object is used because the static QFileDialog::getOpenFileName takes no default
    // suffix.
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // The empty check protects constFirst below, which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::saveFile(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filter, const QString& defaultSuffix) {
    QFileDialog dialog(parent, title, folder, filter);
    // In save mode Qt asks before an existing file is chosen, and the suffix completes a bare
    // name: "map" with suffix "tex" comes back as "map.tex".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

QColor QtDialogs::chooseColour(QWidget* parent, const QColor& initial) {
    return QColorDialog::getColor(initial, parent);
}

void QtDialogs::message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quarnite"), text, QMessageBox::Ok, parent);
    box.exec();
}

void QtDialogs::showText(QWidget* parent, const QString& title, const QString& markdown) {
    // One help window per main window, kept (hidden) when closed.
    auto* window = parent != nullptr ? parent->findChild<QDialog*>(QStringLiteral("HelpWindow")) : nullptr;
    // Built once, so a size the user gives the window lasts from one text to the next.
    if (window == nullptr) {
        window = new QDialog(parent);
        window->setObjectName(QStringLiteral("HelpWindow"));
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("HelpText"));
        browser->setOpenExternalLinks(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        // Close has the reject role, so the button box reports it as rejected, not accepted.
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(browser);
        layout->addWidget(buttons);
        // Two thirds of the screen it opens on, at most a comfortable reading width.
        const QRect room = parent != nullptr && parent->screen() != nullptr
                               ? parent->screen()->availableGeometry()
                               : QRect(0, 0, 1280, 720);
        // On a 1920 x 1040 area the width is min(1280, 900) = 900 and the height 693.
        window->resize(std::min(room.width() * 2 / 3, 900), room.height() * 2 / 3);
    }
    window->setWindowTitle(title);
    window->findChild<QTextBrowser*>(QStringLiteral("HelpText"))->setMarkdown(markdown);
    // show returns at once; raise and activateWindow matter when the window is already open behind
    // others.
    window->show();
    window->raise();
    window->activateWindow();
}

void QtDialogs::about(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

bool QtDialogs::ask(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quarnite"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Enter then answers No, and so does Escape, because No is the box's single rejecting button.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
