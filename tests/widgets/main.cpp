/*
 * Runs both widget test suites under one QApplication and exits with 1 if either reports a
 * failure.
 */
#include "widget_tests.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    failed += RunColourWidgetTests(argc, argv);
    failed += RunFormDescriptionTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
