// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Benchmarks whose names are made at run time, registered by the main routine: the printing ones
// need a GUI application (text is drawn with its fonts), and their scheduler is stopped before the
// application goes.
void registerEncodeBenchmarks();
void registerPrintBenchmarks();
void registerBatchBenchmarks();
void shutDownPrintBenchmarks();
