// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationSetup.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole run; the offscreen platform needs no display.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UseJapaneseFormats(); // as the program does
    QApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
