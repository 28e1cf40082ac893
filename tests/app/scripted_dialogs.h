#pragma once
// Dialogs for tests: answers come from queues, messages are recorded, nothing blocks.
#include "app/dialogs.h"

#include <QColor>
#include <QList>
#include <QStringList>

class ScriptedDialogs : public Dialogs {
  public:
    QStringList openAnswers;   // next answers of openFile, "" = cancel
    QStringList folderAnswers; // next answers of chooseFolder
    QStringList saveAnswers;
    QList<QColor> colourAnswers; // next answers of chooseColour, invalid = cancel
    QStringList messages;        // every message shown, in order
    QString lastOpenFolder;
    QString lastSaveSuggestion; // the folder or file name the last save dialog started with
    QString lastOpenFilter;

    QString openFile(QWidget*, const QString&, const QString& folder, const QString& filter,
                     const QString&) override {
        lastOpenFolder = folder;
        lastOpenFilter = filter;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFile(QWidget*, const QString&, const QString& suggested, const QString&,
                     const QString&) override {
        lastSaveSuggestion = suggested;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override {
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    QColor chooseColour(QWidget*, const QColor&) override {
        return colourAnswers.isEmpty() ? QColor() : colourAnswers.takeFirst();
    }
    void message(QWidget*, const QString& text) override { messages.append(text); }
    QStringList shownTitles; // title of every text window and about box, in order
    QString lastShownText;   // what the last of them held
    void showText(QWidget*, const QString& title, const QString& markdown) override {
        shownTitles.append(title);
        lastShownText = markdown;
    }
    void about(QWidget*, const QString& title, const QString& text) override {
        shownTitles.append(title);
        lastShownText = text;
    }
    QStringList questions;  // every question asked, in order
    QList<bool> askAnswers; // next answers of ask; Yes when none is left
    bool ask(QWidget*, const QString& text) override {
        questions.append(text);
        return askAnswers.isEmpty() ? true : askAnswers.takeFirst();
    }
};
