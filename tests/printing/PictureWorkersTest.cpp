// SPDX-License-Identifier: GPL-3.0-or-later
// How many worker threads a picture run starts, and that labels handed over while the set grows still
// come back in order, each written once.
#include "printing/PictureWorkers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

namespace {

// A blank label: what the workers draw does not matter here, only how many run and in which order
// their results come.
LabelDesign blankDesign() {
    LabelDesign design;
    design.surfaceSize = QSize(40, 20);
    return design;
}

PictureNaming fixedNaming() {
    return {[] { return QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)); }, [] { return 4242; }};
}

// The picture name's counter: the label's place in the order handed over.
int labelNumber(const QString& path) {
    return QFileInfo(path).completeBaseName().section(u'-', 1).toInt();
}

// Hands over labels labels as a run does, taking the oldest result whenever the set is full and the
// rest at the end; the paths in the order taken, and the most workers running at any point.
QStringList runLabels(PictureWorkers& workers, int labels, int* mostRunning) {
    QStringList paths;
    const auto take = [&] {
        const PictureResult result = workers.takeOldest({});
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        paths << result.path;
    };
    for (int k = 0; k < labels; ++k) {
        while (workers.full())
            take();
        workers.submit(std::nullopt);
        *mostRunning = std::max(*mostRunning, workers.workerCount());
    }
    while (!workers.empty())
        take();
    return paths;
}

TEST(PictureWorkersTest, AGivenCountIsStartedAtOnceAndKeptHoweverShortOrLongTheRun) {
    for (const int count : {1, 3, 6}) {
        SCOPED_TRACE(count);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        PictureWorkers workers(blankDesign(), folder.path(), fixedNaming(), count, 1);
        EXPECT_EQ(workers.workerCount(), count);
        int most = 0;
        EXPECT_EQ(runLabels(workers, 80, &most).size(), 80);
        EXPECT_EQ(most, count);
    }
}

// Asked for no count, a run starts what its labels are worth: a short run a few workers, a long one
// a worker per core.
TEST(PictureWorkersTest, TheDefaultCountStartsWhatTheExpectedLabelsAreWorth) {
    const int cores = PictureWorkers::coreCount();
    const struct {
        std::uint64_t labels;
        int workers;
    } cases[] = {{1, 1}, {15, 1}, {16, 2}, {63, 2}, {64, 3}, {100, 3}, {1000, 8}, {3136, 15}, {1000000, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        EXPECT_EQ(PictureWorkers::workersWorth(c.labels), c.workers);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const PictureWorkers workers(blankDesign(), folder.path(), fixedNaming(), 0, c.labels);
        EXPECT_EQ(workers.workerCount(), std::min(c.workers, cores));
        EXPECT_EQ(workers.mostWorkers(), std::min(cores, 64));
    }
}

// A table that cannot be counted ahead starts with one worker; the others join as its labels come,
// and the results still come back in the order handed over, every label written once.
TEST(PictureWorkersTest, WorkersJoinARunOfUnknownLengthAndItsResultsStayInOrder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PictureWorkers workers(blankDesign(), folder.path(), fixedNaming(), 0, 0);
    EXPECT_EQ(workers.workerCount(), 1);
    int most = 0;
    const QStringList paths = runLabels(workers, 150, &most);
    EXPECT_EQ(most, std::min(PictureWorkers::workersWorth(150), PictureWorkers::coreCount()));
    ASSERT_EQ(paths.size(), 150);
    for (int k = 0; k < paths.size(); ++k)
        EXPECT_EQ(labelNumber(paths[k]), k + 1) << paths[k].toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 150);
}

} // namespace
