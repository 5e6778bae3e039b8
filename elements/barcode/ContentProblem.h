// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why a content cannot be a code of its symbology: what the panel's error box says, and one line in
// English for scripts (a batch run's skipped elements, the headless modes).
struct ContentProblem {
    QString message;
    QString reason;
};
