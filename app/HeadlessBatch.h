// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "printing/TableRows.h"

struct CommandLine;
struct LabelSession;

// pinvaro --batch: the document read and checked as Open does, then one label per line of the table,
// as pictures in a folder or as print jobs, or only the list of the label's columns. Results on
// standard output, one line each; progress on standard error when it is a terminal. Returns the exit
// status: 0, 1 on a failure, or DoneWithSkippedExitStatus when every label was made but some elements
// could not be drawn or some lines did not fit the columns (each one line on standard error).
int runHeadlessBatch(const CommandLine& command);
inline constexpr int DoneWithSkippedExitStatus = 2;

// The document at path on the session's surface as Open leaves it (the spacing of further labels on a
// roll from the settings file), and with only the elements that get a column shown, as the batch
// window shows it. Those elements, in column order; std::nullopt when it is no label document.
std::optional<std::vector<std::int32_t>> openBatchDocument(const QString& path, LabelSession& session);

// What each of those elements' columns holds: a text, or a picture (in a table, a file's path).
std::vector<TableColumnKind> batchColumnKinds(const LabelSession& session,
                                              const std::vector<std::int32_t>& elements);
