// SPDX-License-Identifier: GPL-3.0-or-later
#include "Benchmarks.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

// Sets up an off-screen GUI application, lets the three register functions add their benchmarks,
// then has the benchmark library parse the arguments and run the selected ones; an unrecognised
// argument returns 1 before any runs.
int main(int argc, char** argv) {
    // Labels are drawn without any display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    registerEncodeBenchmarks();
    registerPrintBenchmarks();
    registerBatchBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shutDownPrintBenchmarks();
    return 0;
}
