#pragma once
// The main() of the tests of windows: the program's own application object,
// so its error report is in place, at 96 dots per inch whatever the screen.

#include "app/kit/Applicazione.h"

#include <QTest>

#define SM_TEST_MAIN(ClasseTest)                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TApplicazione app(argc, argv);                                                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        ClasseTest test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
