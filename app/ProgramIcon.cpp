// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramIcon.h"

#include <QApplication>

QIcon programIcon() {
    // The resource lives in the program's static library, so it is registered by hand.
    Q_INIT_RESOURCE(ProgramIcon);
    return QIcon(QStringLiteral(":/icons/pinvaro.png"));
}

void installProgramIcon() {
    QApplication::setWindowIcon(programIcon());
}
