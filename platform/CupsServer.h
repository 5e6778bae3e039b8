// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// A queue of another CUPS server, named by its address as CUPS writes it:
// ipp://HOST:PORT/printers/QUEUE (ipps:// for an encrypted connection, /classes/ for a class).
struct RemoteQueue {
    QString server; // "HOST:PORT", as CUPS_SERVER takes it
    QString queue;
    bool encrypted = false;
};

// Whether printer is written as such an address: std::nullopt when it is a plain queue name.
bool looksLikeQueueAddress(const QString& printer);
// The queue an address names; std::nullopt when it is no such address (no host, another path, ...).
std::optional<RemoteQueue> parseQueueAddress(const QString& address);

// Every later CUPS request of this process, and of the programs it starts, goes to the server of
// queue, as if CUPS_SERVER named it: its printers, their defaults and the jobs.
void useCupsServerOf(const RemoteQueue& queue);
