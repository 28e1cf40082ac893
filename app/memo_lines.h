#pragma once
// MemoLines: collects lines for a memo and appends them in one block (one append of
// many lines costs a fraction of many single appends). The lines go in when Flush is
// called or the collector goes out of scope, also when a handler ends with an
// exception, so the lines written up to then stay.
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>

class MemoLines {
  public:
    explicit MemoLines(QPlainTextEdit* memo) : memo_(memo) {}
    ~MemoLines() { Flush(); }
    MemoLines(const MemoLines&) = delete;
    MemoLines& operator=(const MemoLines&) = delete;

    void Add(const QString& line) { lines_.append(line); }
    void Flush() {
        if (!lines_.isEmpty()) {
            memo_->appendPlainText(lines_.join(QLatin1Char('\n')));
            lines_.clear();
            // The newest lines are the ones to see.
            memo_->moveCursor(QTextCursor::End);
            memo_->ensureCursorVisible();
        }
    }

  private:
    QPlainTextEdit* memo_;
    QStringList lines_;
};
