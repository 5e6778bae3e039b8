// SPDX-License-Identifier: GPL-3.0-or-later
// Every test program runs inside a QApplication on the offscreen platform, so widget tests drive the
// real widgets without a display and picture codecs find their plugins.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
