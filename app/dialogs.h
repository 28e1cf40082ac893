#pragma once
// Every dialog and message box of the window goes through this interface, so tests
// can script the answers and never block on a modal box.
#include <QColor>
#include <QString>

class QWidget;

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // Each returns an empty string (or an invalid colour) when the user cancels.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter, const QString& defaultSuffix) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter, const QString& defaultSuffix) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
    virtual QColor chooseColour(QWidget* parent, const QColor& initial) = 0;
    // A modal message with one OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // A modal question with Yes and No; true for Yes. Without an answer of its own a
    // dialogs object says Yes, so nothing waits on a question it cannot ask.
    virtual bool ask(QWidget*, const QString&) { return true; }
};

// The real dialogs of the toolkit.
class QtDialogs : public Dialogs {
  public:
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                     const QString& defaultSuffix) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                     const QString& defaultSuffix) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    QColor chooseColour(QWidget* parent, const QColor& initial) override;
    void message(QWidget* parent, const QString& text) override;
    bool ask(QWidget* parent, const QString& text) override;
};
