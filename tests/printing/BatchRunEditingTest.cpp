// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the label after a batch run: the run puts the design back, and the element that was current
// before it stays the one the keys act on.
#include "designer/EditingFixture.h"
#include "printing/BatchRun.h"

#include <QTemporaryDir>

namespace {

// Automatic printing with no delay lets the run pass from row to row without a question. With
// printFirst false no designed label is added, so two rows give exactly two labels.
struct Controls : BatchControls {
    bool printFirst() const override { return false; }
    bool autoPrint() const override { return true; }
    int printDelaySeconds() const override { return 0; }
    double blankGapMm() const override { return 0; }
};

struct Rows : BatchRows {
    std::vector<BatchRow> rows;
    std::size_t at = 0;
    int count() const override { return static_cast<int>(rows.size()); }
    // Reads once through: at moves on with each row handed out, and nullopt marks the end, while
    // count() keeps giving the full total.
    std::optional<BatchRow> next() override {
        return at < rows.size() ? std::optional<BatchRow>(rows[at++]) : std::nullopt;
    }
    QString error() const override { return {}; }
};

} // namespace

TEST_F(EditingFixture, AfterABatchRunTheKeysStillActOnTheCurrentElement) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::int32_t id = addElement(100, 50, QSize(80, 30), Qt::darkBlue, QStringLiteral("AB"));
    // The element covers x 100 to 179 and y 50 to 79, so this click lands inside it and makes it
    // current.
    click(QPoint(110, 60));
    ASSERT_EQ(session.editing.currentElement, id);

    BatchContext context{session, dialogs, scripted.qrGenerator};
    Rows rows;
    rows.rows = {{BatchCell{QStringLiteral("first"), {}, false}},
                 {BatchCell{QStringLiteral("second"), {}, false}}};
    const BatchOutcome outcome = runBatchPictures(context, Controls{}, rows, folder.path());
    ASSERT_EQ(outcome.labels, 2) << outcome.error.toStdString();
    // The marker sits one pixel left of and above the element's corner at (100, 50).
    EXPECT_EQ(markerPosition(), QPoint(99, 49));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(session.surface.objectLeft(id), 101);
    EXPECT_EQ(markerPosition(), QPoint(100, 49));
    // The point (300, 200) lies outside the element, so the wheel must scale the current element,
    // from 1000 to 1020 thousandths.
    turnWheel(*view, QPoint(300, 200), 1);
    EXPECT_EQ(session.surface.objectScaleX(id), 1020);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(session.surface.contains(id));
}
