// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/SharpResizing.h"
#include "designer/DocumentBound.h"
#include "designer/EditingFixture.h"
#include "designer/SurfaceState.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/Code128Symbol.h"
#include "elements/picture/PictureFields.h"
#include "elements/picture/PicturePanel.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/qr/QrPanel.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"
#include "support/PictureFixtures.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const QString TextFont = QStringLiteral("DejaVu Sans");
const QString BarcodeContent = QStringLiteral("PINVARO-42");

// The bars of a barcode as they stand on a row through them: from the first dark column to the last,
// and the narrowest run of dark or light between (one module).
struct MeasuredBars {
    int width = 0;
    int module = 0;
    bool wholeModules = false; // every run a whole number of modules
};

MeasuredBars measureBars(const QImage& picture, int row) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const auto dark = [&](int x) { return qGray(rgb.pixel(x, row)) < 128; };
    int first = 0;
    while (first < rgb.width() && !dark(first))
        ++first;
    int last = rgb.width() - 1;
    while (last > first && !dark(last))
        --last;
    std::vector<int> runs;
    for (int x = first; x <= last; ++x) {
        if (x == first || dark(x) != dark(x - 1))
            runs.push_back(0);
        ++runs.back();
    }
    if (runs.empty())
        return {};
    const int module = *std::min_element(runs.begin(), runs.end());
    const bool whole = std::all_of(runs.begin(), runs.end(), [&](int run) { return run % module == 0; });
    return {last - first + 1, module, whole};
}
const QString Text = QStringLiteral("Ag 12\r\nWx");

// An editing client area whose editor draws resized texts and codes anew, as the main window's does.
class SharpResizingTest : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        editor->setResizedElementRenderer(&sharp);
    }

    std::int32_t placeText(const QString& size) {
        const QImage picture = renderText(
            session.canvas, Text, textFont(TextFont, size, false, false, false, calibration()), 0x0000C0);
        return session.placement.place(
            0, picture, composeTextDescriptor(false, false, false, 1, TextFont, size, 0x0000C0, Text));
    }

    double calibration() const { return session.geometry.fontCalibration; }

    // The slider's whole gesture: shown from the menu item, moved, then left for the surface.
    void resizeWithSlider(std::int32_t id, int position) {
        session.editing.currentElement = id;
        editor->startResize();
        editor->resizeSlider().setValue(position);
        // The slider loses the focus to the surface, as a press there takes it.
        QFocusEvent focusLost(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(&editor->resizeSlider(), &focusLost);
    }

    // A barcode resized with the slider, measured on the label: what it showed at the new scale before
    // the resize ended, and what it is after.
    void expectBarcodeFollowsTheShownSize(std::int32_t id, int sliderPosition) {
        const std::int32_t scale = sliderPosition * CanvasEditor::ScaleStep;
        SCOPED_TRACE(testing::Message()
                     << "scale " << scale << " of " << session.surface.getTag(id).toStdString());
        session.editing.currentElement = id;
        editor->startResize();
        editor->resizeSlider().setValue(sliderPosition);
        ASSERT_EQ(session.surface.objectScaleX(id), scale);
        const QSize shown(session.surface.objectWidth(id), session.surface.objectHeight(id));
        QFocusEvent focusLost(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(&editor->resizeSlider(), &focusLost);

        ASSERT_EQ(session.surface.objectScaleX(id), 1000);
        ASSERT_EQ(session.surface.objectScaleY(id), 1000);
        const QImage onLabel =
            session.surface.captureRegion(session.surface.objectLeft(id), session.surface.objectTop(id),
                                          session.surface.objectWidth(id), session.surface.objectHeight(id));
        const MeasuredBars bars = measureBars(onLabel, onLabel.height() / 4);
        const std::int32_t modules = encodeCode128(BarcodeContent).moduleCount();
        EXPECT_TRUE(bars.wholeModules);
        EXPECT_EQ(bars.width, modules * bars.module);
        // The picture is the box shown, its bars the most whole pixels a module that fit it (with the
        // quiet zones, or without them where "条形码放大" leaves them to the label).
        EXPECT_EQ(onLabel.size(), shown);
        const std::int32_t shared = session.options.barcodeEnlarged ? modules : modules + 20;
        EXPECT_EQ(bars.module, shown.width() / shared);
        EXPECT_EQ(decodeCode128(onWhiteLabel(onLabel, 12 * bars.module)), BarcodeContent);

        // The descriptor holds the window that draws exactly this picture, as a batch row or the panel's
        // OK draws it.
        const BarcodeFields fields = BarcodeFields::of(parseDescriptor(session.surface.getTag(id)));
        EXPECT_EQ(fields.content, BarcodeContent);
        const BarcodeResult fromTag =
            renderBarcode(BarcodeContent, fields.widthMm.toDouble(), fields.heightMm.toDouble(),
                          session.options.barcodeEnlarged);
        EXPECT_TRUE(fromTag.picture == session.surface.picture(id))
            << fields.widthMm.toStdString() << " x " << fields.heightMm.toStdString();
    }

    SharpResizing sharp{session, scripted.qrGenerator};
};

} // namespace

// A text enlarged to 300 % is a text drawn at three times its size, as fresh as one typed at that size,
// not its small picture with every pixel repeated.
TEST_F(SharpResizingTest, ATextResizedTo300PercentIsDrawnAtTheLargerFont) {
    const std::int32_t id = placeText(QStringLiteral("10"));
    session.surface.moveObject(id, 37, 21);
    const QSize before = session.surface.picture(id).size();

    // Past the slider's 200 %: a hundred notches of the wheel, then its pause.
    session.editing.currentElement = id;
    turnWheel(*view, QPoint(40, 25), 100);
    ASSERT_EQ(session.surface.objectScaleX(id), 3000);
    QTRY_COMPARE(session.surface.objectScaleX(id), 1000);

    const QImage fresh =
        renderText(session.canvas, Text,
                   textFont(TextFont, QStringLiteral("30"), false, false, false, calibration()), 0x0000C0);
    EXPECT_EQ(session.surface.objectScaleX(id), 1000);
    EXPECT_EQ(session.surface.objectScaleY(id), 1000);
    EXPECT_EQ(session.surface.picture(id), fresh);
    EXPECT_EQ(QPoint(session.surface.objectLeft(id), session.surface.objectTop(id)), QPoint(37, 21));
    // About the size the scaling showed.
    EXPECT_NEAR(fresh.width(), before.width() * 3, before.width() * 3 / 5);
    EXPECT_NEAR(fresh.height(), before.height() * 3, before.height() * 3 / 5);

    // Reopened, the panel shows the size it is drawn at.
    click(QPoint(40, 25));
    ASSERT_TRUE(panels->text().isEditing());
    EXPECT_EQ(panels->text().sizeBox().currentText(), QStringLiteral("30"));
}

// Sizes are whole numbers: a resize smaller than one size step keeps its scale, so that the next
// notches add to it instead of snapping back.
TEST_F(SharpResizingTest, ARunOfWheelNotchesEndsInOneRenderingAfterThePause) {
    const std::int32_t id = placeText(QStringLiteral("10"));
    session.editing.currentElement = id;

    turnWheel(*view, QPoint(5, 5), 1); // 1020: size 10.2 is still 10
    QTest::qWait(CanvasEditor::WheelPauseMs + 200);
    EXPECT_EQ(session.surface.objectScaleX(id), 1020);

    turnWheel(*view, QPoint(5, 5), 24);                // 1500
    EXPECT_EQ(session.surface.objectScaleX(id), 1500); // nothing is drawn while the wheel turns
    QTRY_COMPARE(session.surface.objectScaleX(id), 1000);
    EXPECT_EQ(TextFields::of(parseDescriptor(session.surface.getTag(id))).size, QStringLiteral("15"));

    // The next other action ends a run at once, before it acts.
    turnWheel(*view, QPoint(5, 5), 5); // 15 x 1.1 = 16.5: 17
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(session.surface.objectScaleX(id), 1000);
    EXPECT_EQ(TextFields::of(parseDescriptor(session.surface.getTag(id))).size, QStringLiteral("17"));
}

// A resize and its drawing anew are one undo step: undo gives back the small picture at its old scale,
// redo the drawing at the new size, whether the wheel or the slider did it.
TEST_F(SharpResizingTest, AResizeAndItsDrawingAnewAreOneUndoStep) {
    for (const bool wheel : {true, false}) {
        const std::int32_t id = placeText(QStringLiteral("10"));
        session.editing.currentElement = id;
        const QByteArray before = session.surface.saveState();
        const int steps = session.history.undoCount();
        if (wheel) {
            turnWheel(*view, QPoint(5, 5), 25); // 1500
            QTRY_COMPARE(session.surface.objectScaleX(id), 1000);
        } else {
            resizeWithSlider(id, 75); // 1500
            ASSERT_EQ(session.surface.objectScaleX(id), 1000);
        }
        ASSERT_EQ(TextFields::of(parseDescriptor(session.surface.getTag(id))).size, QStringLiteral("15"))
            << wheel;
        const QByteArray after = session.surface.saveState();

        EXPECT_EQ(session.history.undoCount(), steps + 1) << wheel;
        ASSERT_TRUE(session.history.undo(session.surface));
        EXPECT_EQ(session.surface.saveState(), before) << wheel;
        ASSERT_TRUE(session.history.redo(session.surface));
        EXPECT_EQ(session.surface.saveState(), after) << wheel;
    }
}

// The wheel's pause ends its gesture: two resizes with a pause between are two steps.
TEST_F(SharpResizingTest, TwoWheelResizesWithAPauseBetweenAreTwoUndoSteps) {
    const std::int32_t id = placeText(QStringLiteral("10"));
    session.editing.currentElement = id;
    const int steps = session.history.undoCount();
    turnWheel(*view, QPoint(5, 5), 5); // size 11
    QTRY_COMPARE(TextFields::of(parseDescriptor(session.surface.getTag(id))).size, QStringLiteral("11"));
    const QByteArray afterFirst = session.surface.saveState();
    turnWheel(*view, QPoint(5, 5), 10); // 11 x 1.2: size 13
    QTRY_COMPARE(TextFields::of(parseDescriptor(session.surface.getTag(id))).size, QStringLiteral("13"));

    EXPECT_EQ(session.history.undoCount(), steps + 2);
    ASSERT_TRUE(session.history.undo(session.surface));
    EXPECT_EQ(session.surface.saveState(), afterFirst);
}

// QR codes resized keep whole modules: they are encoded anew at the size they show, so they still scan,
// and their descriptors (which their panels show) hold the new sizes.
TEST_F(SharpResizingTest, ResizedQrCodesAreDrawnAnewAndStillScan) {
    const QString content = QStringLiteral("PINVARO-42");
    QrGenerator& qr = scripted.qrGenerator;
    struct Case {
        const char* what;
        QImage picture;
        QString tag;
        int sliderPosition;
        QImage expected;
        QString expectedTag;
    };
    const Case cases[] = {
        {"QR code grown: 1340 per-mille of 120 pixels shows 160", renderQrElement(qr, content, 120).picture,
         composeQrDescriptor(content, "12"), 67, renderQrElement(qr, content, 160).picture,
         composeQrDescriptor(content, "16")},
        // 21 modules need 46 pixels at two pixels a module: 36 would not scan.
        {"QR code shrunk below two pixels a module", renderQrElement(qr, content, 120).picture,
         composeQrDescriptor(content, "12"), 15, renderQrElement(qr, content, 46).picture,
         composeQrDescriptor(content, "4.6")},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.picture.isNull()) << c.what;
        ASSERT_FALSE(c.expected.isNull()) << c.what;
        const std::int32_t id = session.placement.place(0, c.picture, c.tag);

        resizeWithSlider(id, c.sliderPosition);

        EXPECT_EQ(session.surface.objectScaleX(id), 1000) << c.what;
        EXPECT_EQ(session.surface.objectScaleY(id), 1000) << c.what;
        EXPECT_EQ(session.surface.getTag(id), c.expectedTag) << c.what;
        EXPECT_TRUE(session.surface.picture(id) == c.expected) << c.what;
        const std::vector<ReadCode> read = readEveryCode(asSeenByAScanner(session.surface.picture(id), 1));
        ASSERT_EQ(read.size(), 1u) << c.what;
        EXPECT_EQ(read[0].bytes, content.toUtf8()) << c.what;
        session.surface.destroyObject(id);
    }
}

// A picture has no sharper source: it keeps its scale, and so does a text stretched unevenly by a file.
TEST_F(SharpResizingTest, PicturesAndStretchedTextsKeepTheirScaling) {
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const std::int32_t picture =
        session.placement.place(0, photo, composePictureDescriptor("/nowhere/photo.png", "4", "3"));
    resizeWithSlider(picture, 100);
    EXPECT_EQ(session.surface.objectScaleX(picture), 2000);
    EXPECT_EQ(session.surface.picture(picture), photo);

    const std::int32_t text = placeText(QStringLiteral("10"));
    session.surface.setScale(text, 2000, 1500);
    const QString tag = session.surface.getTag(text);
    session.editing.currentElement = text;
    turnWheel(*view, QPoint(5, 5), 1);
    editor->finishResizing();
    EXPECT_EQ(session.surface.objectScaleX(text), 2020);
    EXPECT_EQ(session.surface.getTag(text), tag);
}

// A resized barcode ends at the whole module width nearest to what the resize showed, at the height it
// showed, and its descriptor draws that very picture: nothing snaps back, nothing drifts.
TEST_F(SharpResizingTest, AResizedBarcodeEndsAtTheShownSizeAndItsDescriptorDrawsIt) {
    // Room for the widest: 70 mm of window give four pixels a module, 1.5 times that six.
    session.surface.setSize(QSize(1000, 400));
    // Two pixels a module (145 modules in a 40 mm window) and four (70 mm).
    for (const char* width : {"40", "70"}) {
        const QImage designed = renderBarcode(BarcodeContent, QString(width).toDouble(), 12).picture;
        ASSERT_FALSE(designed.isNull());
        const QString tag = composeBarcodeDescriptor(BarcodeContent, "12", width);
        // -30 % ... +50 %, each from the designed barcode.
        for (const int position : {35, 40, 45, 55, 60, 65, 70, 75}) {
            const std::int32_t id = session.placement.place(0, designed, tag);
            expectBarcodeFollowsTheShownSize(id, position);
            session.surface.destroyObject(id);
        }
        // One after the other on the same element: each resize starts from the picture the last one left.
        const std::int32_t id = session.placement.place(0, designed, tag);
        for (const int position : {75, 35, 60, 45, 70})
            expectBarcodeFollowsTheShownSize(id, position);
        session.surface.destroyObject(id);
    }
}

// With "条形码放大" a resized barcode fills the box it showed, as the option fills the box typed.
TEST_F(SharpResizingTest, AResizedEnlargedBarcodeFillsTheBoxItShowed) {
    session.surface.setSize(QSize(1000, 400));
    session.options.barcodeEnlarged = true;
    const QImage designed = renderBarcode(BarcodeContent, 40, 12, true).picture;
    ASSERT_FALSE(designed.isNull());
    const std::int32_t id =
        session.placement.place(0, designed, composeBarcodeDescriptor(BarcodeContent, "12", "40"));
    for (const int position : {75, 35, 60, 45, 70})
        expectBarcodeFollowsTheShownSize(id, position);
}

// On a label whose pictures already take nearly all the pixels a document may hold, no panel places an
// element and no resize draws one anew: each says why, and the label stays as it was, so that it can
// still be saved and opened again.
TEST_F(SharpResizingTest, OnAFullLabelNoPanelPlacesAndNoResizeRedraws) {
    const std::int32_t text = placeText(QStringLiteral("10"));
    ASSERT_GT(text, SelectionMarkerId);
    std::int64_t pixels = 0;
    for (const SurfaceObject& object : session.surface.content().objects)
        pixels += std::int64_t(object.picture.width()) * object.picture.height();
    // Hidden blank pictures, compressed to almost nothing, hold the rest but for ten pixels.
    const std::int64_t rest = MaxDocumentPixels - pixels - 10;
    QImage full(8000, 8000, QImage::Format_Mono);
    full.fill(0);
    QImage part(8000, static_cast<int>((rest - 64'000'000) / 8000), QImage::Format_Mono);
    part.fill(0);
    QImage last(static_cast<int>((rest - 64'000'000) % 8000), 1, QImage::Format_Mono);
    last.fill(0);
    for (const QImage& picture : {full, part, last})
        session.surface.createObject(picture, 0, 0, false, QStringLiteral("p\x05x.png\x03") + "1\x03" + "1");
    const QTemporaryDir files;
    const QString picture = writeTestFile(files, QStringLiteral("small.png"),
                                          PictureFixtures::png(PictureFixtures::markedPicture(20, 20)));

    const struct {
        const char* kind;
        ElementPanel* panel;
        std::function<void()> fill;
    } panelCases[] = {
        {"text", &panels->text(), [&] { panels->text().textBox().setPlainText(QStringLiteral("A")); }},
        {"qr", &panels->qr(),
         [&] {
             panels->qr().contentBox().setPlainText(QStringLiteral("A"));
             panels->qr().sizeBox().setText(QStringLiteral("6"));
         }},
        {"barcode", &panels->barcode(),
         [&] {
             panels->barcode().contentBox().setText(QStringLiteral("12"));
             panels->barcode().widthBox().setText(QStringLiteral("30"));
             panels->barcode().heightBox().setText(QStringLiteral("10"));
         }},
        {"picture", &panels->picture(),
         [&] {
             dialogs.fileAnswers.push_back(picture);
             panels->picture().chooseFile();
         }},
    };
    const QByteArray before = session.surface.saveState();
    for (const auto& c : panelCases) {
        SCOPED_TRACE(c.kind);
        dialogs.shown.clear();
        c.panel->openForNewElement();
        c.fill();
        QTest::mouseClick(&c.panel->okButton(), Qt::LeftButton);
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{ElementPlacement::LabelFullText});
        EXPECT_FALSE(c.panel->isHidden());
        EXPECT_EQ(session.surface.saveState(), before);
        c.panel->closeAndForget();
    }

    // Doubled in size, the text would need four times its pixels: it keeps its picture, scaled.
    dialogs.shown.clear();
    const QImage small = session.surface.picture(text);
    resizeWithSlider(text, 100);
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{ElementPlacement::LabelFullText});
    EXPECT_EQ(session.surface.objectScaleX(text), 2000);
    EXPECT_EQ(session.surface.picture(text), small);
}
