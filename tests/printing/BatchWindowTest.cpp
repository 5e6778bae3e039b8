// SPDX-License-Identifier: GPL-3.0-or-later
// The batch window on a label of the designer's own elements, with scripted dialogs and print device:
// the table built from the label, the rows typed, pasted, dropped, imported and deleted, and the runs
// started from its buttons.
#include "printing/BatchWindow.h"
#include "support/TestFiles.h"

#include "base/PictureDecoder.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/picture/PictureFields.h"
#include "elements/picture/PicturePanel.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/shape/ShapeDrawing.h"
#include "elements/shape/ShapeFields.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"
#include "platform/QtDialogs.h"
#include "printing/BatchProgressDialog.h"
#include "printing/BatchTable.h"
#include "printing/PictureFileCache.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"
#include "support/EnterTyper.h"
#include "support/FileSizeLimit.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const QString FontName = QStringLiteral("DejaVu Sans");

QImage decoded(const QByteArray& bytes) {
    return decodePicture(bytes, PictureOrientation::AsStored).picture.convertToFormat(QImage::Format_RGB32);
}

class BatchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        LabelGeometry& geometry = session.geometry;
        geometry.paperWidth = 57;
        geometry.paperHeight = 30;
        geometry.leftMargin = 5;
        geometry.rightMargin = 5;
        geometry.fontCalibration = measureFontCalibration(session.canvas);
        session.document.labelDefined = true;
        session.surface.setSize(QSize(470, 300));
        session.surface.setShown(true);
        session.surface.createObject(selectionMarkerPicture(), 9, 9, true, SelectionMarkerTag);
        markerOnly = session.surface.saveState();
    }

    std::int32_t addText(const QString& text, int left, int top) {
        const CanvasFont font =
            textFont(FontName, QStringLiteral("8"), false, false, false, session.geometry.fontCalibration);
        return session.surface.createObject(
            renderText(session.canvas, text, font, 0), left, top, true,
            composeTextDescriptor(false, false, false, 1, FontName, QStringLiteral("8"), 0, text));
    }
    // A barcode's picture is its box, quiet zones and all: 26 mm leave the codes beside it uncovered.
    std::int32_t addBarcode(const QString& content, int left, int top) {
        const BarcodeResult barcode = renderBarcode(content, 26, 8);
        EXPECT_TRUE(barcode.ok());
        return session.surface.createObject(
            barcode.picture, left, top, true,
            composeBarcodeDescriptor(content, QStringLiteral("8"), QStringLiteral("26")));
    }
    std::int32_t addQr(const QString& content, int side, int left, int top) {
        const QrRendering qr = renderQrElement(services.qrGenerator, content, side);
        return session.surface.createObject(qr.picture, left, top, true,
                                            composeQrDescriptor(content, QString::number(side / 10.0)));
    }
    std::int32_t addPicture(const QImage& picture, int left, int top) {
        return session.surface.createObject(
            picture, left, top, true,
            composePictureDescriptor(QStringLiteral("/nowhere/logo.png"),
                                     QString::number(picture.width() / 10.0),
                                     QString::number(picture.height() / 10.0)));
    }
    // An object of the label that is no element (a file may hold one).
    std::int32_t addUntagged(int left, int top) {
        QImage block(20, 20, QImage::Format_RGB32);
        block.fill(Qt::black);
        return session.surface.createObject(block, left, top, true, QString());
    }

    // A text, a barcode and a picture, in this order, among an untagged object.
    void composeMixedLabel() {
        addText(QStringLiteral("价签 Pinvaro"), 10, 10);
        untagged = addUntagged(200, 10);
        addBarcode(QStringLiteral("PV-0001"), 10, 80);
        addPicture(PictureFixtures::markedPicture(40, 30), 380, 20);
    }

    BatchWindow& open() {
        window = std::make_unique<BatchWindow>(session, services.services, nullptr);
        return *window;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeTestFile(folder, name, bytes);
    }

    // The centre of a cell in the table's viewport.
    static QPoint cellCentre(const BatchTable& table, int row, int column) {
        return table.visualRect(table.model()->index(row, column)).center();
    }

    // A file dragged from a file manager onto the cell: whether the table took it.
    static bool dropFile(BatchTable& table, const QString& path, int row, int column) {
        QMimeData dragged;
        dragged.setUrls({QUrl::fromLocalFile(path)});
        const QPoint place = cellCentre(table, row, column);
        QDragEnterEvent enter(place, Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QApplication::sendEvent(table.viewport(), &enter);
        QDragMoveEvent move(place, Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QApplication::sendEvent(table.viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(place), Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QApplication::sendEvent(table.viewport(), &drop);
        return drop.isAccepted();
    }

    LabelSession session;
    ScriptedServices services;
    QTemporaryDir folder;
    QByteArray markerOnly;
    std::int32_t untagged = 0;
    std::unique_ptr<BatchWindow> window;
};

TEST_F(BatchWindowTest, ColumnsFollowTheElementsAndTheirDesignedContents) {
    composeMixedLabel();
    BatchWindow& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("批量打印"));
    EXPECT_EQ(w.size(), QSize(774, 517));
    EXPECT_TRUE(w.isModal());
    EXPECT_EQ(w.table().geometry(), QRect(0, 0, 640, 488));
    EXPECT_EQ(w.editCellButton().geometry(), QRect(644, 91, 120, 24));
    EXPECT_EQ(w.printButton().geometry(), QRect(640, 410, 128, 24));
    EXPECT_EQ(w.picturesButton().geometry(), QRect(640, 440, 128, 24));

    const BatchTable& table = w.table();
    ASSERT_EQ(table.columnCount(), 4);
    ASSERT_EQ(table.rowCount(), 3);
    const QStringList kinds{QStringLiteral("类型"), QStringLiteral("文本"), QStringLiteral("条形码"),
                            QStringLiteral("图片")};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(table.cellText(0, column), kinds[column]) << column;
    EXPECT_EQ(table.cellText(1, 0), QStringLiteral("原始数据"));
    EXPECT_EQ(table.cellText(1, 1), QStringLiteral("价签 Pinvaro"));
    EXPECT_EQ(table.cellText(1, 2), QStringLiteral("PV-0001"));
    EXPECT_EQ(table.cellText(2, 0), QStringLiteral("1"));
    EXPECT_EQ(table.columnKind(1), BatchTable::ColumnKind::Text);
    EXPECT_EQ(table.columnKind(2), BatchTable::ColumnKind::Text);
    EXPECT_EQ(table.columnKind(3), BatchTable::ColumnKind::Picture);

    // Row 1 of the picture column is the picture as the label shows it.
    const BatchCell designed = table.cell(1, 3);
    ASSERT_TRUE(designed.isPicture);
    EXPECT_EQ(decoded(designed.picture),
              PictureFixtures::markedPicture(40, 30).convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(table.isRowEmpty(2));
    EXPECT_EQ(table.labelRowCount(), 0);
}

// The marker and untagged objects get no column and are hidden while the window is open, so no run
// captures them; closing shows again what was shown, and leaves hidden what already was.
TEST_F(BatchWindowTest, ObjectsThatAreNoElementAreHiddenWhileTheWindowIsOpen) {
    struct Case {
        const char* name;
        bool markerShownBefore;
    };
    for (const Case& c : {Case{"marker shown", true}, Case{"marker hidden by a save", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session.surface.loadState(markerOnly));
        composeMixedLabel();
        session.surface.setVisible(SelectionMarkerId, c.markerShownBefore);
        const std::int32_t hiddenBefore = addUntagged(300, 200);
        session.surface.setVisible(hiddenBefore, false);

        BatchWindow& w = open();
        EXPECT_EQ(w.elements().size(), 3u);
        EXPECT_FALSE(session.surface.isVisible(SelectionMarkerId));
        EXPECT_FALSE(session.surface.isVisible(untagged));
        for (const std::int32_t id : w.elements())
            EXPECT_TRUE(session.surface.isVisible(id));

        w.reject();
        EXPECT_EQ(session.surface.isVisible(SelectionMarkerId), c.markerShownBefore);
        EXPECT_TRUE(session.surface.isVisible(untagged));
        EXPECT_FALSE(session.surface.isVisible(hiddenBefore));
        window.reset();
    }
}

// Typing into the entry row and moving on adds the next entry row with the next number; what was
// typed is then a label the runs visit.
TEST_F(BatchWindowTest, TypingIntoTheEntryRowAddsTheNextOne) {
    composeMixedLabel();
    BatchWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    BatchTable& table = w.table();
    table.setFocus();
    table.setCurrentCell(2, 1);
    QTest::keyClicks(&table, QStringLiteral("A"));
    table.setCurrentCell(2, 2);
    EXPECT_EQ(table.cellText(2, 1), QStringLiteral("A"));
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.cellText(3, 0), QStringLiteral("2"));
    EXPECT_TRUE(table.isRowEmpty(3));
    EXPECT_EQ(table.labelRowCount(), 1);

    // Leaving the filled entry row for a header row keeps the label as well.
    table.setCurrentCell(3, 2);
    QTest::keyClicks(&table, QStringLiteral("B"));
    table.setCurrentCell(1, 1);
    EXPECT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.labelRowCount(), 2);
    EXPECT_EQ(table.cellText(4, 0), QStringLiteral("3"));
}

// "删除行" from the row header's menu; the menu exists for label rows only.
TEST_F(BatchWindowTest, RowHeaderMenuDeletesALabelRowAndRenumbers) {
    composeMixedLabel();
    BatchWindow& w = open();
    w.show();
    BatchTable& table = w.table();
    for (int label = 1; label <= 4; ++label)
        table.setCellText(label + 1, 1, QStringLiteral("label %1").arg(label));
    ASSERT_EQ(table.rowCount(), 7);

    struct Case {
        int row;
        bool menu;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{3, true}}) {
        table.rowMenu().hide();
        const QPoint place = cellCentre(table, c.row, 0);
        QContextMenuEvent click(QContextMenuEvent::Mouse, place, table.viewport()->mapToGlobal(place));
        QApplication::sendEvent(table.viewport(), &click);
        EXPECT_EQ(table.rowMenu().isVisible(), c.menu) << c.row;
    }
    EXPECT_EQ(table.rowMenu().title(), QStringLiteral("表头右键"));
    ASSERT_EQ(table.rowMenu().actions().size(), 1);
    QAction* remove = table.rowMenu().actions().front();
    EXPECT_EQ(remove->text(), QStringLiteral("删除行"));
    remove->trigger();

    ASSERT_EQ(table.rowCount(), 6);
    const QStringList left{QStringLiteral("label 1"), QStringLiteral("label 3"), QStringLiteral("label 4")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.cellText(i + 2, 0), QString::number(i + 1));
        EXPECT_EQ(table.cellText(i + 2, 1), left[i]);
    }
    EXPECT_EQ(table.cellText(5, 0), QStringLiteral("4"));
    EXPECT_TRUE(table.isRowEmpty(5));

    // Deleting every label, the entry row among them, still leaves a row to type the next one into.
    for (int i = 0; i < 5; ++i)
        table.deleteLabelRow(2);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.cellText(2, 0), QStringLiteral("1"));
    EXPECT_TRUE(table.isRowEmpty(2));
}

// The cell editor shows the current text cell, lines as lines, and "修改" writes it back; a picture
// column has no text to show and takes none.
TEST_F(BatchWindowTest, CellEditorFollowsTheCurrentCell) {
    composeMixedLabel();
    BatchWindow& w = open();
    BatchTable& table = w.table();
    table.setCurrentCell(1, 1);
    EXPECT_EQ(w.cellEditor().toPlainText(), QStringLiteral("价签 Pinvaro"));

    table.setCurrentCell(2, 1);
    w.cellEditor().setPlainText(QStringLiteral("第一行\n第二行"));
    w.editCellButton().click();
    EXPECT_EQ(table.cellText(2, 1), QStringLiteral("第一行") + TextLineBreak + QStringLiteral("第二行"));
    EXPECT_EQ(table.rowCount(), 4);

    table.setCurrentCell(2, 3);
    EXPECT_TRUE(w.cellEditor().toPlainText().isEmpty());
    w.cellEditor().setPlainText(QStringLiteral("no picture"));
    w.editCellButton().click();
    EXPECT_TRUE(table.cell(2, 3).picture.isEmpty());
    EXPECT_TRUE(table.cellText(2, 3).isEmpty());

    table.setCurrentCell(2, 2);
    EXPECT_TRUE(w.cellEditor().toPlainText().isEmpty());
    // A barcode's content is taken as typed, line ends and all.
    w.cellEditor().setPlainText(QStringLiteral("A\nB"));
    w.editCellButton().click();
    EXPECT_EQ(table.cellText(2, 2), QStringLiteral("A\nB"));
}

// A picture cell is filled by the file dialog of a double-click, by a dropped file and by a pasted
// picture; a file that is no picture is refused and changes nothing.
TEST_F(BatchWindowTest, PictureCellsTakeFilesDropsAndPastedPictures) {
    composeMixedLabel();
    BatchWindow& w = open();
    w.show();
    BatchTable& table = w.table();
    const QByteArray logo = PictureFixtures::png(PictureFixtures::markedPicture(30, 20));
    const QString logoPath = writeFile(QStringLiteral("logo.png"), logo);
    const QString notAPicture = writeFile(QStringLiteral("notes.png"), "not a picture");

    services.dialogs.fileAnswers = {notAPicture, logoPath};
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cellCentre(table, 2, 3));
    EXPECT_EQ(services.dialogs.textsOf("open"), QStringList{PicturePanel::FileFilter});
    EXPECT_EQ(services.dialogs.textsOf("error"), QStringList{QStringLiteral("图片载入失败")});
    EXPECT_TRUE(table.cell(2, 3).picture.isEmpty());
    EXPECT_EQ(table.rowCount(), 3);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cellCentre(table, 2, 3));
    EXPECT_EQ(table.cell(2, 3).picture, logo);
    EXPECT_EQ(table.rowCount(), 4);

    // Dropped on the picture cell of row 3.
    const QByteArray photo = PictureFixtures::jpeg(PictureFixtures::markedPicture(64, 48));
    const QString photoPath = writeFile(QStringLiteral("photo.jpg"), photo);
    EXPECT_TRUE(dropFile(table, photoPath, 3, 3));
    EXPECT_EQ(table.cell(3, 3).picture, photo);
    EXPECT_EQ(table.rowCount(), 5);
    // A text column takes no dropped file.
    EXPECT_FALSE(dropFile(table, photoPath, 4, 1));
    EXPECT_TRUE(table.isRowEmpty(4));

    // Pasted into the current picture cell.
    QApplication::clipboard()->setImage(PictureFixtures::markedPicture(24, 12));
    table.setFocus();
    table.setCurrentCell(4, 3);
    QTest::keyClick(&table, Qt::Key_V, Qt::ControlModifier);
    const QImage pasted = decoded(table.cell(4, 3).picture);
    EXPECT_EQ(pasted.size(), QSize(24, 12));
    EXPECT_TRUE(PictureFixtures::isRed(pasted.pixel(1, 1)));
    EXPECT_EQ(table.rowCount(), 6);
}

// A print run from the window: one job per filled row, each with that row's QR code and barcode, and
// the label and the table as they were afterwards.
TEST_F(BatchWindowTest, PrintRunMakesOneJobPerRowWithItsCodes) {
    addText(QStringLiteral("价签"), 10, 10);
    addQr(QStringLiteral("PV-DESIGN"), 170, 280, 20);
    addBarcode(QStringLiteral("DESIGN"), 10, 120);
    const QByteArray design = session.surface.saveState();
    BatchWindow& w = open();
    BatchTable& table = w.table();
    const QStringList articles{QStringLiteral("PV-000001"), QStringLiteral("PV-000002"),
                               QStringLiteral("https://pinvaro.example/p/000003")};
    for (int i = 0; i < articles.size(); ++i) {
        table.setCellText(i + 2, 1, QStringLiteral("第 %1 件").arg(i + 1));
        table.setCellText(i + 2, 2, articles[i]);
        table.setCellText(i + 2, 3, QStringLiteral("A%1").arg(i + 1));
    }
    ASSERT_EQ(table.rowCount(), 6);
    w.autoPrintBox().setChecked(true);
    w.printButton().click();

    const auto jobs = services.printDevice.endedJobs();
    ASSERT_EQ(jobs.size(), 3u);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(jobs[i].drawings.size(), 1u);
        const std::vector<ReadCode> read = readEveryCode(asSeenByAScanner(jobs[i].drawings[0].picture, 2));
        std::vector<ReadCode> expected{{QStringLiteral("Code128"), QStringLiteral("A%1").arg(i + 1).toUtf8()},
                                       {QStringLiteral("QRCode"), articles[static_cast<int>(i)].toUtf8()}};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(read, expected);
    }
    EXPECT_TRUE(services.dialogs.textsOf("error").isEmpty());
    EXPECT_TRUE(services.dialogs.textsOf("question").isEmpty());
    EXPECT_EQ(table.rowCount(), 6);
    EXPECT_EQ(table.cellText(4, 2), articles[2]);
    EXPECT_EQ(w.lastOutcome().labels, 3);
    w.reject();
    EXPECT_EQ(session.surface.saveState(), design);
}

// The preview of a run shows its first labels in the printer's dots, byte for byte the pages the run
// then prints, each with its row's codes; a shape stays on each; the design is as it was.
TEST_F(BatchWindowTest, PreviewShowsTheFirstLabelsAsTheyPrint) {
    addQr(QStringLiteral("PV-DESIGN"), 170, 280, 20);
    addBarcode(QStringLiteral("DESIGN"), 10, 120);
    const ShapeFields frame = [] {
        ShapeFields fields;
        fields.widthMm = QStringLiteral("10");
        fields.heightMm = QStringLiteral("8");
        fields.lineWidthMm = QStringLiteral("0.5");
        return fields;
    }();
    session.surface.createObject(drawShape(*designShapeOutline(frame).outline), 5, 5, true,
                                 frame.descriptor());
    const QByteArray design = session.surface.saveState();
    BatchWindow& w = open();
    EXPECT_EQ(w.previewButton().text(), QStringLiteral("打印预览"));
    BatchTable& table = w.table();
    ASSERT_EQ(table.columnCount(), 3); // the frame takes no column
    const QByteArray opened = session.surface.saveState();
    for (int i = 0; i < 5; ++i) {
        table.setCellText(i + 2, 1, QStringLiteral("PV-00000%1").arg(i + 1));
        table.setCellText(i + 2, 2, QStringLiteral("A%1").arg(i + 1));
    }
    w.printFirstBox().setChecked(true);
    const PrinterRaster zebra{203, true};
    const std::vector<QImage> pages = w.previewPages(zebra);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(BatchWindow::PreviewLabels));
    EXPECT_EQ(pages[0].size(), QSize(376, 240));
    EXPECT_EQ(session.surface.saveState(), opened);
    EXPECT_TRUE(services.dialogs.shown.empty());

    services.printDevice.raster = zebra;
    w.autoPrintBox().setChecked(true);
    w.printButton().click();
    const auto jobs = services.printDevice.endedJobs();
    ASSERT_EQ(jobs.size(), 6u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const ScriptedPrintDevice::Drawing& drawn = jobs[i].drawings.at(0);
        const QImage printed =
            printerDots(drawn.picture, QRect(drawn.x, drawn.y, drawn.width, drawn.height), zebra).image;
        EXPECT_EQ(pages[i], printed);
        const QString qr = i == 0 ? QStringLiteral("PV-DESIGN") : QStringLiteral("PV-00000%1").arg(i);
        const QString bars = i == 0 ? QStringLiteral("DESIGN") : QStringLiteral("A%1").arg(i);
        std::vector<ReadCode> expected{{QStringLiteral("Code128"), bars.toUtf8()},
                                       {QStringLiteral("QRCode"), qr.toUtf8()}};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(readEveryCode(asSeenByAScanner(pages[i], 2)), expected);
        // The frame's left edge: four dots of 0.5 mm at 203 dpi.
        int frameDots = 0;
        for (int x = 0; x < 20; ++x)
            frameDots += qGray(pages[i].pixel(x, 40)) < 128 ? 1 : 0;
        EXPECT_EQ(frameDots, 4);
    }
    w.reject();
    EXPECT_EQ(session.surface.saveState(), design);
}

// A picture run from the window makes its labels on worker threads: each picture, told in the order
// of the rows, carries its own row's codes, a QR code that cannot be made shows its box once, and the
// label on the surface is the design throughout.
TEST_F(BatchWindowTest, PictureRunWritesEachRowsCodesInRowOrder) {
    addText(QStringLiteral("价签"), 10, 10);
    addQr(QStringLiteral("PV-DESIGN"), 170, 280, 20);
    addBarcode(QStringLiteral("DESIGN"), 10, 120);
    const QByteArray design = session.surface.saveState();
    BatchWindow& w = open();
    BatchTable& table = w.table();
    constexpr int Rows = 12;
    for (int i = 1; i <= Rows; ++i) {
        table.setCellText(i + 1, 1, QStringLiteral("第 %1 件").arg(i));
        table.setCellText(
            i + 1, 2, i == 5 ? QString(3000, u'x') : QStringLiteral("PV-%1").arg(i, 6, 10, QLatin1Char('0')));
        table.setCellText(i + 1, 3, QStringLiteral("A%1").arg(i));
    }
    w.autoPrintBox().setChecked(true);
    services.dialogs.folderAnswers = {folder.path()};
    w.picturesButton().click();

    const QStringList written = w.lastOutcome().written;
    ASSERT_EQ(written.size(), Rows);
    for (int i = 1; i <= Rows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(written[i - 1].endsWith(QStringLiteral("-%1.png").arg(i, 6, 10, QLatin1Char('0'))))
            << written[i - 1].toStdString();
        std::vector<ReadCode> expected{{QStringLiteral("Code128"), QStringLiteral("A%1").arg(i).toUtf8()}};
        if (i != 5)
            expected.push_back(
                {QStringLiteral("QRCode"), QStringLiteral("PV-%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8()});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(readEveryCode(asSeenByAScanner(QImage(written[i - 1]), 2)), expected);
    }
    EXPECT_EQ(services.dialogs.textsOf("error"), QStringList{QStringLiteral("二维码生成失败")});
    EXPECT_EQ(w.lastOutcome().skipped, 1);
    EXPECT_EQ(w.lastOutcome().firstSkippedLine, 5);
    w.reject();
    EXPECT_EQ(session.surface.saveState(), design);
}

// A row's empty QR cell gives that label no code; an element that cannot be drawn leaves its label
// without it, and the end of the run says how many and where the first one is.
TEST_F(BatchWindowTest, EmptyCodeCellsPrintNoCodeAndSkippedElementsAreCountedAtTheEnd) {
    addText(QStringLiteral("价签"), 10, 10);
    addQr(QStringLiteral("PV-DESIGN"), 170, 280, 20);
    BatchWindow& w = open();
    BatchTable& table = w.table();
    table.setCellText(2, 1, QStringLiteral("第 1 件"));
    table.setCellText(2, 2, QStringLiteral("PV-000001"));
    table.setCellText(3, 1, QStringLiteral("第 2 件"));
    table.setCellText(4, 1, QStringLiteral("第 3 件"));
    table.setCellText(4, 2, QString(3000, QLatin1Char('a')));
    table.setCellText(5, 1, QStringLiteral("第 4 件"));
    table.setCellText(5, 2, QString(3000, QLatin1Char('b')));
    w.autoPrintBox().setChecked(true);
    w.printButton().click();

    const auto jobs = services.printDevice.endedJobs();
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(readEveryCode(asSeenByAScanner(jobs[0].drawings[0].picture, 2)),
              (std::vector<ReadCode>{{QStringLiteral("QRCode"), "PV-000001"}}));
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(readEveryCode(asSeenByAScanner(jobs[i].drawings[0].picture, 2)).empty()) << i;
    // The box of the failure once during the run, the count at its end: labels 3 and 4 lack their code.
    EXPECT_EQ(services.dialogs.textsOf("error"), QStringList{QStringLiteral("二维码生成失败")});
    EXPECT_EQ(services.dialogs.textsOf("information"),
              QStringList{QStringLiteral("有 2 个元素无法绘制,相应的标签已输出,但缺少这些元素。\r\n"
                                         "第一个在第 3 行第 2 列(二维码)。")});
    EXPECT_EQ(w.lastOutcome().skipped, 2);
}

// A job the printer does not accept ends the run and is told in an error box.
TEST_F(BatchWindowTest, FailedJobEndsTheRunWithAnErrorBox) {
    addText(QStringLiteral("价签"), 10, 10);
    BatchWindow& w = open();
    for (int row = 2; row <= 4; ++row)
        w.table().setCellText(row, 1, QStringLiteral("row %1").arg(row));
    w.autoPrintBox().setChecked(true);
    services.printDevice.endResults = {
        PrintResult{PrintResult::Status::Done, QStringLiteral("Chosen"), {}},
        PrintResult{PrintResult::Status::Refused, QStringLiteral("Chosen"), QStringLiteral("paper out")}};
    w.printButton().click();
    EXPECT_EQ(services.printDevice.endedJobs().size(), 2u);
    ASSERT_EQ(services.dialogs.textsOf("error").size(), 1);
    EXPECT_TRUE(services.dialogs.textsOf("error").front().contains(QStringLiteral("paper out")));
    EXPECT_EQ(w.table().rowCount(), 6);
}

// "生成图片" asks for the folder; Cancel writes nothing, a folder gets one new PNG per row.
TEST_F(BatchWindowTest, PicturesGoIntoTheChosenFolderAndNowhereOnCancel) {
    addText(QStringLiteral("价签"), 10, 10);
    BatchWindow& w = open();
    w.table().setCellText(2, 1, QStringLiteral("one"));
    w.table().setCellText(3, 1, QStringLiteral("two"));
    w.autoPrintBox().setChecked(true);
    const QDir target(folder.path());

    services.dialogs.folderAnswers = {std::nullopt};
    w.picturesButton().click();
    EXPECT_EQ(services.dialogs.textsOf("folder"), QStringList{QStringLiteral("请选择保持目录")});
    EXPECT_TRUE(target.entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(QDir::currentPath()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());

    services.dialogs.folderAnswers = {folder.path()};
    w.picturesButton().click();
    const QStringList written = target.entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(w.lastOutcome().written.size(), 2);
    EXPECT_EQ(w.table().cellText(3, 1), QStringLiteral("two"));
}

// The progress tells the label under way and ends the run when cancelled.
TEST_F(BatchWindowTest, ProgressTellsTheLabelAndEndsTheRunOnCancel) {
    QWidget parent;
    BatchProgressDialog progress(&parent, 0);
    EXPECT_TRUE(progress.labelStarting(1, 3));
    EXPECT_EQ(progress.dialog().labelText(), QStringLiteral("第 1 / 3 张"));
    EXPECT_TRUE(progress.labelStarting(2, 3));
    EXPECT_EQ(progress.dialog().labelText(), QStringLiteral("第 2 / 3 张"));
    progress.dialog().cancel();
    EXPECT_FALSE(progress.labelStarting(3, 3));

    // Cancelled from the window's run: the label under way is the last one.
    addText(QStringLiteral("价签"), 10, 10);
    BatchWindow& w = open();
    w.setProgressDelay(0);
    for (int row = 2; row <= 4; ++row)
        w.table().setCellText(row, 1, QStringLiteral("row %1").arg(row));
    w.autoPrintBox().setChecked(true);
    services.printDevice.whileDrawing = [&w] {
        if (auto* shown = w.findChild<QProgressDialog*>(QStringLiteral("batchProgress")))
            shown->cancel();
    };
    w.printButton().click();
    EXPECT_EQ(services.printDevice.endedJobs().size(), 1u);
    EXPECT_TRUE(w.lastOutcome().cancelled);
    EXPECT_TRUE(services.dialogs.textsOf("error").isEmpty());
}

// The question between labels and a failure box of a row are the program's own boxes over the
// window, and the progress of a run lasting longer than its delay must not come up over them: each
// stays the active modal dialog and takes Enter.
TEST_F(BatchWindowTest, TheRunsBoxesTakeEnterWhileItsProgressWaits) {
    addText(QStringLiteral("价签"), 10, 10);
    addQr(QStringLiteral("PV"), 120, 280, 20);
    QWidget mainWindow;
    mainWindow.show();
    QtDialogs boxes(&mainWindow);
    const ProgramServices shown{boxes,
                                services.urls,
                                services.paperForms,
                                services.settings,
                                services.addresses,
                                services.qrGenerator,
                                services.printDevice};
    BatchWindow w(session, shown, nullptr, &mainWindow);
    w.setProgressDelay(50);
    w.show();
    for (int row = 2; row <= 4; ++row) {
        w.table().setCellText(row, 1, QStringLiteral("row %1").arg(row));
        // The second row's code holds more than any QR symbol: "二维码生成失败".
        w.table().setCellText(row, 2, row == 3 ? QString(5000, u'A') : QStringLiteral("PV-%1").arg(row));
    }

    int progressOverABox = 0;
    int boxNotActive = 0;
    EnterTyper typist([](QWidget* widget) { return qobject_cast<QMessageBox*>(widget) != nullptr; }, 300,
                      [&](QWidget& question) {
                          const auto* progress =
                              w.findChild<QProgressDialog*>(QStringLiteral("batchProgress"));
                          progressOverABox += progress != nullptr && progress->isVisible();
                          boxNotActive += QApplication::activeModalWidget() != &question;
                      });
    w.printButton().click();

    // Three labels, a question after the first and the second, the failure box of the second and the
    // closing notice of the element left out, each answered with Enter.
    EXPECT_EQ(typist.typed(), 4);
    EXPECT_EQ(typist.rejected(), 0);
    EXPECT_EQ(progressOverABox, 0);
    EXPECT_EQ(boxNotActive, 0);
    EXPECT_EQ(services.printDevice.endedJobs().size(), 3u);
    EXPECT_FALSE(w.lastOutcome().cancelled);
    EXPECT_EQ(w.lastOutcome().labels, 3);
}

// Cells copied from a spreadsheet arrive as tab-separated text: pasted from the current cell on, rows
// added as needed, fields beyond the last column left out, one empty entry row kept at the bottom.
TEST_F(BatchWindowTest, PastedTextFillsCellsFromTheCurrentOne) {
    addText(QStringLiteral("价签"), 10, 10);
    addQr(QStringLiteral("PV"), 120, 280, 20);
    addBarcode(QStringLiteral("A1"), 10, 120);
    BatchWindow& w = open();
    w.show();
    BatchTable& table = w.table();
    table.setFocus();
    QApplication::clipboard()->setText(QStringLiteral("甲\tPV-1\tA1\r\n乙\tPV-2\tA2\r\n"));

    struct Case {
        int row, column;
        QStringList expected; // rows 2 ... of columns 1 to 3, "|" between cells
        int rowCount;
    };
    const Case cases[] = {
        {2, 1, {QStringLiteral("甲|PV-1|A1"), QStringLiteral("乙|PV-2|A2")}, 5},
        // At the second label's QR column: the barcodes fall off the end of the row.
        {3, 2, {QStringLiteral("甲|PV-1|A1"), QStringLiteral("乙|甲|PV-1"), QStringLiteral("|乙|PV-2")}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.column);
        table.setCurrentCell(c.row, c.column);
        QTest::keyClick(&table, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(table.rowCount(), c.rowCount);
        for (int i = 0; i < c.expected.size(); ++i) {
            const int row = i + 2;
            EXPECT_EQ(table.cellText(row, 1) + "|" + table.cellText(row, 2) + "|" + table.cellText(row, 3),
                      c.expected[i]);
            EXPECT_EQ(table.cellText(row, 0), QString::number(i + 1));
        }
        EXPECT_TRUE(table.isRowEmpty(c.rowCount - 1));
        EXPECT_EQ(table.cellText(c.rowCount - 1, 0), QString::number(c.rowCount - 2));
    }
}

// Spreadsheet programs put a picture of the copied cells on the clipboard beside their text: the cells
// are pasted, in text and picture columns alike; a picture copied with a line of text (a browser's
// "copy image") goes into a single picture cell.
TEST_F(BatchWindowTest, CellsCopiedWithTheirPictureArePastedAsCells) {
    addText(QStringLiteral("价签"), 10, 10);
    addPicture(PictureFixtures::markedPicture(40, 30), 380, 20);
    const QString logoPath =
        writeFile(QStringLiteral("logo.png"), PictureFixtures::png(PictureFixtures::markedPicture(30, 20)));
    BatchWindow& w = open();
    w.show();
    BatchTable& table = w.table();
    table.setFocus();
    const auto copy = [](const QString& text, const QImage& picture) {
        auto* mime = new QMimeData;
        mime->setText(text);
        mime->setImageData(picture);
        QApplication::clipboard()->setMimeData(mime);
    };
    const QImage cellsPicture = PictureFixtures::markedPicture(80, 40);

    copy(QStringLiteral("甲\r\n乙\r\n"), cellsPicture);
    table.setCurrentCell(2, 1);
    QTest::keyClick(&table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(table.cellText(2, 1), QStringLiteral("甲"));
    EXPECT_EQ(table.cellText(3, 1), QStringLiteral("乙"));
    EXPECT_TRUE(table.cell(2, 2).picture.isEmpty());

    copy(QStringLiteral("丙\t") + logoPath + QStringLiteral("\r\n"), cellsPicture);
    table.setCurrentCell(4, 1);
    QTest::keyClick(&table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(table.cellText(4, 1), QStringLiteral("丙"));
    EXPECT_EQ(table.cell(4, 2).picture, PictureFixtures::png(PictureFixtures::markedPicture(30, 20)));

    copy(QStringLiteral("https://pinvaro.example/logo.png"), cellsPicture);
    table.setCurrentCell(2, 2);
    QTest::keyClick(&table, Qt::Key_V, Qt::ControlModifier);
    ASSERT_FALSE(table.cell(2, 2).picture.isEmpty());
    EXPECT_EQ(decoded(table.cell(2, 2).picture), cellsPicture.convertToFormat(QImage::Format_RGB32));
}

// A CSV file with a header line and picture paths relative to it replaces the label rows; records
// with missing or extra fields are told once, in an information box.
TEST_F(BatchWindowTest, ImportedTableReplacesTheLabelRows) {
    addText(QStringLiteral("价签"), 10, 10);
    addPicture(PictureFixtures::markedPicture(40, 30), 380, 20);
    BatchWindow& w = open();
    BatchTable& table = w.table();
    table.setCellText(2, 1, QStringLiteral("typed before"));
    const QByteArray logo = PictureFixtures::png(PictureFixtures::markedPicture(30, 20));
    writeFile(QStringLiteral("logo.png"), logo);
    const QString csv = writeFile(QStringLiteral("labels.csv"), QStringLiteral("名称,图片\r\n"
                                                                               "甲,logo.png\r\n"
                                                                               "\"乙, 二\",\r\n"
                                                                               "丙\r\n"
                                                                               "丁,logo.png,多余\r\n")
                                                                    .toUtf8());
    w.headerLineBox().setChecked(true);
    services.dialogs.fileAnswers = {csv};
    w.importButton().click();

    EXPECT_EQ(services.dialogs.textsOf("open"),
              QStringList{QStringLiteral("表格文件|*.csv;*.tsv;*.txt|所有文件|*")});
    ASSERT_EQ(table.rowCount(), 7);
    const QStringList names{QStringLiteral("甲"), QStringLiteral("乙, 二"), QStringLiteral("丙"),
                            QStringLiteral("丁")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table.cellText(i + 2, 0), QString::number(i + 1));
        EXPECT_EQ(table.cellText(i + 2, 1), names[i]);
    }
    EXPECT_EQ(table.cell(2, 2).picture, logo);
    EXPECT_TRUE(table.cell(3, 2).picture.isEmpty());
    EXPECT_EQ(table.cell(5, 2).picture, logo);
    EXPECT_TRUE(table.isRowEmpty(6));
    // The file and the first line of each misfit, as a spreadsheet numbers them, header included.
    EXPECT_EQ(services.dialogs.textsOf("information"),
              QStringList{QStringLiteral("表格文件 labels.csv:\r\n"
                                         "1 条记录字段不足(第一条在第 4 行),缺少的单元格为空\r\n"
                                         "1 条记录字段多余(第一条在第 5 行),多余的字段未导入")});

    // A file that cannot be read leaves the rows as they are; one that fits tells nothing.
    services.dialogs.fileAnswers = {folder.filePath(QStringLiteral("missing.csv"))};
    w.importButton().click();
    EXPECT_EQ(services.dialogs.textsOf("error"),
              QStringList{QStringLiteral("表格文件 missing.csv 不存在,或不是普通文件")});
    EXPECT_EQ(table.rowCount(), 7);
    services.dialogs.fileAnswers = {writeFile(QStringLiteral("fits.csv"), "one,logo.png\r\n")};
    w.headerLineBox().setChecked(false);
    w.importButton().click();
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_EQ(services.dialogs.textsOf("information").size(), 1);
}

// Hundreds of lines naming one picture, imported or pasted, hold its bytes once. A table whose one
// line names pictures past the bound of a row is refused with its line, and the rows stay as they were.
TEST_F(BatchWindowTest, ImportedAndPastedPicturesAreHeldOnceAndWithinTheirBound) {
    addText(QStringLiteral("价签"), 10, 10);
    addPicture(PictureFixtures::markedPicture(40, 30), 380, 20);
    addPicture(PictureFixtures::markedPicture(40, 30), 380, 120);
    addPicture(PictureFixtures::markedPicture(40, 30), 380, 220);
    BatchWindow& w = open();
    BatchTable& table = w.table();
    const QString logo =
        writeFile(QStringLiteral("logo.png"), PictureFixtures::png(PictureFixtures::markedPicture(30, 20)));
    QByteArray csv;
    for (int line = 0; line < 800; ++line)
        csv += "n,logo.png,logo.png," + QFile::encodeName(logo) + "\r\n";
    services.dialogs.fileAnswers = {writeFile(QStringLiteral("many.csv"), csv)};
    w.importButton().click();
    ASSERT_EQ(table.labelRowCount(), 800);
    const char* shared = table.cell(2, 2).picture.constData();
    for (int row = 2; row < 802; ++row)
        for (int column = 2; column <= 4; ++column)
            ASSERT_EQ(table.cell(row, column).picture.constData(), shared) << row << " " << column;

    std::vector<QStringList> pasted(300, QStringList{logo, logo, logo});
    table.pasteRecords(2, 2, pasted);
    const char* pastedBytes = table.cell(2, 2).picture.constData();
    for (int row = 2; row < 302; ++row)
        ASSERT_EQ(table.cell(row, 4).picture.constData(), pastedBytes) << row;
    EXPECT_TRUE(services.dialogs.textsOf("error").isEmpty());

    // Three files, each within the bound of a file, that one line cannot hold together.
    const QByteArray large = PictureFixtures::jpeg(PictureFixtures::markedPicture(8, 8));
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        writeSparseTestFile(folder, QString::fromLatin1(name), large, MaxRowPictureBytes / 3 + 1024);
    services.dialogs.fileAnswers = {
        writeFile(QStringLiteral("large.csv"), "a,logo.png,,\r\nb,1.jpg,2.jpg,3.jpg\r\n")};
    w.importButton().click();
    EXPECT_EQ(services.dialogs.textsOf("error"),
              QStringList{
                  QStringLiteral("表格文件 large.csv 第 2 行:这一行的图片文件合计超过 512 MiB,表格未导入")});
    EXPECT_EQ(table.labelRowCount(), 800);
    EXPECT_EQ(table.cell(2, 2).picture.constData(), pastedBytes);
}

// The label rows written as CSV, under a line of the columns' kinds, read back as the same rows whether
// "首行为标题" was set or not; the import sets it for such a file.
TEST_F(BatchWindowTest, ExportedTableImportsAsTheSameRows) {
    addText(QStringLiteral("价签"), 10, 10);
    addBarcode(QStringLiteral("A1"), 10, 120);
    BatchWindow& w = open();
    BatchTable& table = w.table();
    table.setCellText(2, 1, QStringLiteral("两行") + TextLineBreak + QStringLiteral("\"引号\", 逗号"));
    table.setCellText(2, 2, QStringLiteral("A-1"));
    table.setCellText(3, 2, QStringLiteral("A-2"));
    const QString path = folder.filePath(QStringLiteral("out.csv"));
    services.dialogs.fileAnswers = {path};
    w.exportButton().click();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith(QStringLiteral("\uFEFF文本,条形码\r\n").toUtf8()));

    const std::vector<BatchRow> before{table.labelRow(2), table.labelRow(3)};
    for (const bool headerLine : {false, true}) {
        SCOPED_TRACE(headerLine);
        table.replaceLabelRows({});
        w.headerLineBox().setChecked(headerLine);
        services.dialogs.fileAnswers = {path};
        w.importButton().click();
        ASSERT_EQ(table.rowCount(), 5);
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(table.labelRow(i + 2)[k].text, before[i][k].text) << i << k;
        EXPECT_TRUE(w.headerLineBox().isChecked());
    }
    EXPECT_TRUE(services.dialogs.textsOf("information").isEmpty());

    // A first line that is a label keeps "首行为标题" as it was, and its label.
    w.headerLineBox().setChecked(false);
    services.dialogs.fileAnswers = {writeFile(QStringLiteral("plain.csv"), "甲,A-3\r\n乙,A-4\r\n")};
    w.importButton().click();
    EXPECT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.cellText(2, 1), QStringLiteral("甲"));
    EXPECT_FALSE(w.headerLineBox().isChecked());
}

// A table the import cannot read is told in the window's words, with the file and the line.
TEST_F(BatchWindowTest, ATableThatCannotBeReadIsToldInChineseWithItsFileAndLine) {
    addText(QStringLiteral("价签"), 10, 10);
    addBarcode(QStringLiteral("A1"), 10, 120);
    BatchWindow& w = open();
    w.table().setCellText(2, 1, QStringLiteral("typed before"));
    const QByteArray utf16 = QByteArray("a\0,\0b\0\r\0\n\0", 10);
    const struct {
        const char* name;
        QByteArray bytes;
        QString told;
    } cases[] = {
        {"quote.csv", "a,b\r\n\"c,d\r\ne,f\r\n",
         QStringLiteral("表格文件 quote.csv 第 2 行:引号中的字段没有结束引号")},
        {"bom16.csv", "\xFF\xFE" + utf16,
         QStringLiteral("表格文件 bom16.csv 是 UTF-16 编码的文本,请将表格另存为 UTF-8 或 GB18030 编码的 CSV "
                        "或制表符分隔文本")},
        {"plain16.csv", utf16,
         QStringLiteral(
             "表格文件 plain16.csv 是 UTF-16 编码的文本,请将表格另存为 UTF-8 或 GB18030 编码的 CSV "
             "或制表符分隔文本")},
        {"bom32.csv", QByteArray("\xFF\xFE\0\0a\0\0\0", 8),
         QStringLiteral("表格文件 bom32.csv 是 UTF-32 编码的文本,请将表格另存为 UTF-8 或 GB18030 编码的 CSV "
                        "或制表符分隔文本")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.dialogs.shown.clear();
        services.dialogs.fileAnswers = {writeFile(QString::fromUtf8(c.name), c.bytes)};
        w.importButton().click();
        EXPECT_EQ(services.dialogs.textsOf("error"), QStringList{c.told});
        EXPECT_EQ(w.table().cellText(2, 1), QStringLiteral("typed before"));
    }
}

// 导出表格 onto a disk that fills up: the old file stays as it was and the box says why.
TEST_F(BatchWindowTest, AnExportThatDoesNotFitOnTheDiskKeepsTheOldFile) {
    addText(QStringLiteral("价签"), 10, 10);
    BatchWindow& w = open();
    w.table().setCellText(2, 1, QStringLiteral("有机绿茶 250克"));
    const QByteArray old = "kept,as,it,was\r\n";
    const QString path = writeFile(QStringLiteral("out.csv"), old);
    for (const rlim_t room : {rlim_t(0), rlim_t(4)}) {
        SCOPED_TRACE(room);
        services.dialogs.shown.clear();
        services.dialogs.fileAnswers = {path};
        {
            const FileSizeLimit limit(room);
            w.exportButton().click();
        }
        EXPECT_EQ(services.dialogs.textsOf("error"),
                  QStringList{BatchWindow::ExportFailedText + QStringLiteral("\r\n") +
                              QString::fromLocal8Bit(std::strerror(EFBIG))});
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), old);
    }
}

// The run settings as typed: anything that is no number is no pause and no gap, and a pause too long
// for a timer is cut to a day.
TEST_F(BatchWindowTest, RunSettingsAreReadFromTheBoxes) {
    BatchWindow& w = open();
    EXPECT_TRUE(w.printDelayBox().text().isEmpty());
    EXPECT_TRUE(w.blankGapBox().text().isEmpty());
    struct Case {
        const char* delay;
        int seconds;
        const char* gap;
        double millimetres;
    };
    const Case cases[] = {
        {"", 0, "", 0.0},      {"2", 2, "1.5", 1.5},          {" 3 ", 3, "abc", 0.0},
        {"-4", 0, "-2", -2.0}, {"99999999", 86400, "0", 0.0}, {"99999999999999999999", 0, "3", 3.0},
    };
    for (const Case& c : cases) {
        w.printDelayBox().setText(QString::fromUtf8(c.delay));
        w.blankGapBox().setText(QString::fromUtf8(c.gap));
        EXPECT_EQ(w.controls().printDelaySeconds(), c.seconds) << c.delay;
        EXPECT_DOUBLE_EQ(w.controls().blankGapMm(), c.millimetres) << c.gap;
    }
    w.autoPrintBox().setChecked(true);
    EXPECT_TRUE(w.controls().autoPrint());
    EXPECT_FALSE(w.controls().printFirst());
}

// The table and picture dialogs start where tables and pictures were last chosen, in a later window
// and a later run too: the folders are kept in the settings file.
TEST_F(BatchWindowTest, TableAndPictureDialogsStartInTheirLastFolders) {
    composeMixedLabel();
    const QString settingsPath = folder.filePath(QStringLiteral("boot.ini"));
    const QString tables = folder.filePath(QStringLiteral("表格"));
    const QString pictures = folder.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(tables) && QDir().mkpath(pictures));
    const QString table = tables + QStringLiteral("/rows.csv");
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a,b\r\n");
    file.close();
    const QString logo = pictures + QStringLiteral("/logo.png");
    ASSERT_TRUE(PictureFixtures::markedPicture(30, 20).save(logo));

    for (int run = 0; run < 2; ++run) {
        ScriptedServices scripted(settingsPath);
        BatchWindow w(session, scripted.services, nullptr);
        w.show();
        scripted.dialogs.fileAnswers = {table, logo, tables + QStringLiteral("/out.csv")};
        w.importButton().click();
        QTest::mouseDClick(w.table().viewport(), Qt::LeftButton, {}, cellCentre(w.table(), 2, 3));
        w.exportButton().click();
        std::vector<ScriptedDialogs::Shown> fileDialogs;
        for (const auto& shown : scripted.dialogs.shown)
            if (shown.kind == QStringLiteral("open") || shown.kind == QStringLiteral("save"))
                fileDialogs.push_back(shown);
        ASSERT_EQ(fileDialogs.size(), 3u) << run;
        // The first run starts with nothing remembered; its export already starts where it imported.
        EXPECT_EQ(fileDialogs[0].startFolder, run == 0 ? QString() : tables) << run;
        EXPECT_EQ(fileDialogs[1].startFolder, run == 0 ? QString() : pictures) << run;
        EXPECT_EQ(fileDialogs[2].startFolder, tables) << run;
        EXPECT_FALSE(w.table().cell(2, 3).picture.isEmpty()) << run;
    }
}

// Types the text into the box as a user would, over what it held.
void retype(QWidget& box, const QString& text) {
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, text);
}

// A right-click on the cell; when its menu opens, 填充序列 is chosen from it.
bool chooseSerialFill(BatchTable& table, int row, int column) {
    const QPoint place = table.visualRect(table.model()->index(row, column)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, place, table.viewport()->mapToGlobal(place));
    QApplication::sendEvent(table.viewport(), &click);
    QMenu& menu = table.cellMenu();
    if (!menu.isVisible())
        return false;
    const QList<QAction*> actions = menu.actions();
    EXPECT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.value(0)->text(), QStringLiteral("填充序列"));
    menu.hide();
    actions.value(0)->trigger();
    return true;
}

// "填充序列" numbers the rows of a code column from the current row down, rows added as needed, and the
// labels printed from them carry those numbers in codes that scan.
TEST_F(BatchWindowTest, SerialNumbersFillACodeColumnAndPrintAsCodesThatScan) {
    addText(QStringLiteral("价签"), 10, 10);
    addBarcode(QStringLiteral("DESIGN"), 10, 120);
    BatchWindow& w = open();
    BatchTable& table = w.table();
    table.setCellText(2, 1, QStringLiteral("一"));
    table.setCellText(3, 1, QStringLiteral("二"));
    ASSERT_EQ(table.rowCount(), 5);
    ASSERT_TRUE(chooseSerialFill(table, 2, 2));
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_EQ(table.currentColumn(), 2);

    SerialFillDialog* dialog = w.serialDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The rows down to the entry row are offered.
    EXPECT_EQ(dialog->rowsBox().value(), 2);
    retype(dialog->prefixBox(), QStringLiteral("LOT-"));
    retype(dialog->startBox(), QStringLiteral("98"));
    retype(dialog->stepBox(), QStringLiteral("2"));
    retype(dialog->digitsBox(), QStringLiteral("4"));
    retype(dialog->suffixBox(), QStringLiteral("/A"));
    retype(dialog->rowsBox(), QStringLiteral("4"));
    EXPECT_EQ(dialog->preview().text(), QStringLiteral("LOT-0098/A … LOT-0104/A"));
    QTest::mouseClick(dialog->buttons().button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.serialDialog(), nullptr);

    const QStringList numbers{QStringLiteral("LOT-0098/A"), QStringLiteral("LOT-0100/A"),
                              QStringLiteral("LOT-0102/A"), QStringLiteral("LOT-0104/A")};
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(table.cellText(i + 2, 2), numbers[i]) << i;
    // The other column keeps its cells; the rows added are numbered, with an empty entry row below.
    EXPECT_EQ(table.cellText(2, 1), QStringLiteral("一"));
    EXPECT_EQ(table.rowCount(), 7);
    EXPECT_EQ(table.cellText(5, 0), QStringLiteral("4"));
    EXPECT_TRUE(table.isRowEmpty(6));

    w.autoPrintBox().setChecked(true);
    w.printButton().click();
    const auto jobs = services.printDevice.endedJobs();
    ASSERT_EQ(jobs.size(), 4u);
    for (std::size_t i = 0; i < jobs.size(); ++i)
        EXPECT_EQ(readEveryCode(asSeenByAScanner(jobs[i].drawings[0].picture, 2)),
                  (std::vector<ReadCode>{{QStringLiteral("Code128"), numbers[static_cast<int>(i)].toUtf8()}}))
            << i;
}

TEST_F(BatchWindowTest, SerialNumbersAreRefusedWhereTheyCannotBe) {
    addText(QStringLiteral("价签"), 10, 10);
    addPicture(PictureFixtures::markedPicture(40, 30), 380, 20);
    BatchWindow& w = open();
    BatchTable& table = w.table();

    // A picture column takes no numbers, and neither does the label-number column nor a header row:
    // their cells offer no 填充序列, and asked for all the same it is refused with a box.
    for (const auto& [row, column] : {std::pair{2, 2}, std::pair{2, 0}, std::pair{1, 1}}) {
        services.dialogs.shown.clear();
        EXPECT_FALSE(chooseSerialFill(table, row, column)) << row << column;
        table.rowMenu().hide();
        if (column != 2)
            continue;
        table.setCurrentCell(row, column);
        w.fillSerialNumbers();
        EXPECT_EQ(w.serialDialog(), nullptr) << column;
        EXPECT_EQ(services.dialogs.textsOf("error"), QStringList{BatchWindow::SerialColumnText}) << column;
    }

    // Numbers that are none, or whose last one passes the bounds, keep the dialog open and the table
    // as it was; cancelling fills nothing.
    ASSERT_TRUE(chooseSerialFill(table, 2, 1));
    SerialFillDialog* dialog = w.serialDialog();
    ASSERT_NE(dialog, nullptr);
    for (const auto& [start, step] :
         {std::pair{"abc", "1"}, std::pair{"1", "1.5"}, std::pair{"999999999999999", "1"}}) {
        services.dialogs.shown.clear();
        retype(dialog->startBox(), QString::fromLatin1(start));
        retype(dialog->stepBox(), QString::fromLatin1(step));
        retype(dialog->rowsBox(), QStringLiteral("2"));
        EXPECT_EQ(dialog->preview().text(), QStringLiteral("序号无效")) << start;
        QTest::mouseClick(dialog->buttons().button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(services.dialogs.textsOf("error"), QStringList{SerialFillDialog::NumbersRefusedText})
            << start;
        EXPECT_TRUE(dialog->isVisible()) << start;
    }
    QTest::mouseClick(dialog->buttons().button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_TRUE(table.isRowEmpty(2));
    EXPECT_EQ(table.rowCount(), 3);
}

// "打印范围" picks label numbers from and to, both counted; an empty box is the first or the last.
TEST_F(BatchWindowTest, ThePrintRangeTakesOnlyItsRowsIntoTheRuns) {
    addBarcode(QStringLiteral("DESIGN"), 10, 120);
    BatchWindow& w = open();
    BatchTable& table = w.table();
    for (int label = 1; label <= 5; ++label)
        table.setCellText(label + 1, 1, QStringLiteral("ROW-%1").arg(label));
    ASSERT_EQ(table.labelRowCount(), 5);
    w.autoPrintBox().setChecked(true);
    EXPECT_LT(w.rangeToBox().geometry().bottom(), w.height());

    struct Case {
        const char* from;
        const char* to;
        std::vector<int> labels;
    };
    const Case cases[] = {{"2", "4", {2, 3, 4}}, {"4", "", {4, 5}}, {"", "2", {1, 2}},
                          {"3", "3", {3}},       {"5", "99", {5}},  {"", "", {1, 2, 3, 4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        services.printDevice.jobs.clear();
        retype(w.rangeFromBox(), QString::fromLatin1(c.from));
        retype(w.rangeToBox(), QString::fromLatin1(c.to));
        w.printButton().click();
        const auto jobs = services.printDevice.endedJobs();
        ASSERT_EQ(jobs.size(), c.labels.size());
        for (std::size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(readEveryCode(asSeenByAScanner(jobs[i].drawings[0].picture, 2)),
                      (std::vector<ReadCode>{
                          {QStringLiteral("Code128"), QStringLiteral("ROW-%1").arg(c.labels[i]).toUtf8()}}))
                << i;
    }

    // The picture run keeps to the range as well.
    retype(w.rangeFromBox(), QStringLiteral("2"));
    retype(w.rangeToBox(), QStringLiteral("3"));
    services.dialogs.folderAnswers = {folder.path()};
    w.picturesButton().click();
    EXPECT_EQ(w.lastOutcome().labels, 2);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 2);
    EXPECT_TRUE(services.dialogs.textsOf("error").isEmpty());
}

TEST_F(BatchWindowTest, APrintRangeThatIsNoneRunsNothing) {
    addBarcode(QStringLiteral("DESIGN"), 10, 120);
    BatchWindow& w = open();
    for (int label = 1; label <= 3; ++label)
        w.table().setCellText(label + 1, 1, QStringLiteral("ROW-%1").arg(label));
    w.autoPrintBox().setChecked(true);
    w.printFirstBox().setChecked(true);
    struct Case {
        const char* from;
        const char* to;
        QString box;
    };
    const Case cases[] = {
        {"0", "", BatchWindow::RangeRefusedText},  {"x", "2", BatchWindow::RangeRefusedText},
        {"3", "2", BatchWindow::RangeRefusedText}, {"1.5", "", BatchWindow::RangeRefusedText},
        {"4", "", BatchWindow::RangeEmptyText},    {"9", "12", BatchWindow::RangeEmptyText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        services.dialogs.shown.clear();
        retype(w.rangeFromBox(), QString::fromLatin1(c.from));
        retype(w.rangeToBox(), QString::fromLatin1(c.to));
        w.printButton().click();
        w.picturesButton().click();
        EXPECT_EQ(services.dialogs.textsOf("error"), QStringList({c.box, c.box}));
        EXPECT_TRUE(services.printDevice.jobs.empty());
        EXPECT_TRUE(services.dialogs.textsOf("folder").isEmpty());
    }
}

// "份数列" adds the column 份数: a row prints that many labels, an empty cell one; a cell that is no
// count stops the run before its first label, naming the row. The column goes out and comes back
// with the table.
TEST_F(BatchWindowTest, TheQuantityColumnPrintsEachRowThatManyTimes) {
    addBarcode(QStringLiteral("DESIGN"), 10, 120);
    BatchWindow& w = open();
    BatchTable& table = w.table();
    w.quantityBox().setChecked(true);
    ASSERT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.cellText(BatchTable::KindRow, 2), QStringLiteral("份数"));
    const QStringList quantities{QStringLiteral("2"), QString(), QStringLiteral(" 3")};
    for (int i = 0; i < quantities.size(); ++i) {
        table.setCellText(i + 2, 1, QStringLiteral("A%1").arg(i + 1));
        table.setCellText(i + 2, 2, quantities[i]);
    }
    w.autoPrintBox().setChecked(true);
    w.printButton().click();
    QStringList printed;
    for (const auto& job : services.printDevice.endedJobs()) {
        ASSERT_EQ(job.drawings.size(), 1u);
        printed << decodeCode128(onWhiteLabel(job.drawings[0].picture, 20)).value_or(QStringLiteral("?"));
    }
    EXPECT_EQ(printed, QStringList({"A1", "A1", "A2", "A3", "A3", "A3"}));
    EXPECT_TRUE(services.dialogs.textsOf("error").isEmpty());

    const QString path = folder.filePath(QStringLiteral("stock.csv"));
    services.dialogs.fileAnswers = {path};
    w.exportButton().click();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              QStringLiteral("\uFEFF条形码,份数\r\nA1,2\r\nA2,\r\nA3,\" 3\"\r\n").toUtf8());
    table.replaceLabelRows({});
    services.dialogs.fileAnswers = {path};
    w.importButton().click();
    EXPECT_EQ(table.quantityText(2), QStringLiteral("2"));
    EXPECT_EQ(table.quantityText(4), QStringLiteral(" 3"));
    EXPECT_TRUE(w.headerLineBox().isChecked());

    for (const QString& bad : {QStringLiteral("0"), QStringLiteral("两"), QStringLiteral("1.5")}) {
        table.setCellText(3, 2, bad);
        const std::size_t jobsBefore = services.printDevice.endedJobs().size();
        w.printButton().click();
        EXPECT_EQ(services.printDevice.endedJobs().size(), jobsBefore) << bad.toStdString();
        EXPECT_EQ(services.dialogs.textsOf("error").constLast(),
                  QStringLiteral("第 2 行的份数“%1”不是 1 到 100000 之间的整数,请改正后再打印").arg(bad));
    }
    // Without the column every row is one label again; the exported table brings it back.
    w.quantityBox().setChecked(false);
    EXPECT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.labelRow(2).size(), 1u);
    services.dialogs.fileAnswers = {path};
    w.importButton().click();
    EXPECT_TRUE(w.quantityBox().isChecked());
    EXPECT_EQ(table.quantityText(2), QStringLiteral("2"));
    EXPECT_EQ(table.cellText(2, 1), QStringLiteral("A1"));
}

} // namespace
