// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramIcon.h"
#include "app/StartupWindow.h"

#include "ShellFixture.h"

#include <QDialog>

namespace {

TEST_F(ShellTest, EveryWindowShowsTheProgramIcon) {
    const QImage drawn = programIcon().pixmap(64, 64).toImage();
    ASSERT_FALSE(drawn.isNull());
    // The icon's own drawing: the blue frame of the label at its left edge, the white label inside.
    EXPECT_EQ(drawn.pixelColor(6, 32).rgb(), QColor(0x1f, 0x6f, 0xb2).rgb());
    EXPECT_EQ(drawn.pixelColor(32, 32).rgb(), QColor(Qt::white).rgb());

    installProgramIcon();
    StartupWindow startup;
    QDialog dialog(&window());
    for (QWidget* shown : std::initializer_list<QWidget*>{&window(), &startup, &dialog}) {
        SCOPED_TRACE(shown->metaObject()->className());
        EXPECT_EQ(shown->windowIcon().pixmap(64, 64).toImage(), drawn);
    }
    QApplication::setWindowIcon(QIcon());
}

} // namespace
