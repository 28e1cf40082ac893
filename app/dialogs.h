#pragma once
// Every dialog and message box of the window goes through this interface, so tests
// can script the answers and never block on a modal box. Message boxes are titled
// "Quarnite", the program's name, whatever language the texts are in.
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
    // A window of formatted text (Markdown) that stays open beside the main window until
    // the user closes it; shown again, it is brought to the front. The default shows
    // nothing (for dialogs that only answer questions, as in benchmarks).
    virtual void showText(QWidget* /*parent*/, const QString& /*title*/, const QString& /*markdown*/) {}
    // The about box: rich text with one OK button. The default shows nothing.
    virtual void about(QWidget* /*parent*/, const QString& /*title*/, const QString& /*text*/) {}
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
    void showText(QWidget* parent, const QString& title, const QString& markdown) override;
    void about(QWidget* parent, const QString& title, const QString& text) override;
    bool ask(QWidget* parent, const QString& text) override;
};
