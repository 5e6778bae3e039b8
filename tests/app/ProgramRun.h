// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program as built, run the way a script runs it.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The program with no display at all: neither an X nor a Wayland display, nor a platform chosen.
// Standard input, output and error are pipes, never a terminal, unless prepare (run on the process
// before it starts) says otherwise.
inline ProgramRun runProgram(const QStringList& arguments, const QString& home = QString(),
                             int timeoutMs = 60000, const std::function<void(QProcess&)>& prepare = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!home.isEmpty())
        environment.insert(QStringLiteral("PINVARO_HOME"), home);
    process.setProcessEnvironment(environment);
    if (prepare)
        prepare(process);
    process.start(QStringLiteral(PINVARO_TOOL), arguments);
    if (!process.waitForFinished(timeoutMs))
        return {};
    ProgramRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
