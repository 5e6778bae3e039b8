// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

// The most memory this process has held at once so far, in MiB. Taken before and after a step, it
// shows whether the step needed far more memory than anything before it.
inline long peakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
