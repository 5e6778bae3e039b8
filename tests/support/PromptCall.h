// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Makes a FIFO at path; false when it cannot be made.
inline bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// The result of call, run on a thread of its own, or std::nullopt when it did not return within a few
// seconds. A call stuck opening one of the FIFOs for reading is then released by opening that FIFO for
// writing (the reader sees an empty file), so a failing test still ends.
template <typename Call>
auto resultIfPrompt(Call call, const QStringList& fifos) -> std::optional<decltype(call())> {
    auto future = std::async(std::launch::async, std::move(call));
    const bool prompt = future.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    while (future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        for (const QString& fifo : fifos) {
            // Opens only while a reader waits, which it then lets go.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    }
    auto result = future.get();
    if (!prompt)
        return std::nullopt;
    return result;
}
