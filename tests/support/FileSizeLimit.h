// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A disk that fills up part-way through a write, for this process or for a program a test starts:
// no file grows past the limit, a write that would pass it stops there and the next one fails with
// EFBIG. The limit holds for root too, so it needs no privileges and no file system of its own.
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace file_size_limit {

// The signal the kernel sends with EFBIG ends the process unless it is ignored.
inline bool ignoreSizeSignal(struct sigaction* previous) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGXFSZ, &ignore, previous) == 0;
}

inline bool setSoftLimit(rlim_t bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

} // namespace file_size_limit

// While it lives, files this process writes hold at most bytes bytes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_), 0);
        EXPECT_TRUE(file_size_limit::ignoreSizeSignal(&previousAction_));
        EXPECT_TRUE(file_size_limit::setSoftLimit(bytes));
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::sigaction(SIGXFSZ, &previousAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    struct sigaction previousAction_ {};
};

// The program the process starts writes files of at most bytes bytes; the limit and the ignored
// signal carry over into it through exec.
inline void limitFileSizeOfChild(QProcess& process, rlim_t bytes) {
    process.setChildProcessModifier([bytes] {
        file_size_limit::ignoreSizeSignal(nullptr);
        file_size_limit::setSoftLimit(bytes);
    });
}
