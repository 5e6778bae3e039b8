// SPDX-License-Identifier: GPL-3.0-or-later
// Lines, boxes and ellipses: what they draw, how their descriptors read, what their panel refuses,
// and that a printed line is the same whole number of dots wide all along.
#include "designer/EditingFixture.h"

#include "elements/ElementTypes.h"
#include "elements/shape/ShapeDrawing.h"
#include "elements/shape/ShapeFields.h"
#include "elements/shape/ShapePanel.h"
#include "printing/BatchRun.h"
#include "printing/PrintPage.h"
#include "qr/QrGenerator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace {

// Sizes are passed as text, the way the panel's boxes hold them, so a case can hand over an empty,
// negative or non-numeric value as easily as a good one. Left to the defaults, a shape is
// outlined, not filled and has no corner radius.
ShapeFields shape(ShapeForm form, const char* width, const char* height, const char* line,
                  bool outline = true, bool fill = false, const char* radius = "") {
    ShapeFields fields;
    fields.form = form;
    fields.widthMm = QString::fromLatin1(width);
    fields.heightMm = QString::fromLatin1(height);
    fields.lineWidthMm = QString::fromLatin1(line);
    fields.outline = outline;
    fields.fill = fill;
    fields.radiusMm = QString::fromLatin1(radius);
    return fields;
}

// The cut is at half brightness: a grey of 127 counts as dark, 128 as light, so a smoothed edge
// pixel falls to the nearer side. qGray ignores alpha, and x and y must lie inside the picture.
bool dark(const QImage& picture, int x, int y) {
    return qGray(picture.pixel(x, y)) < 128;
}

// The dark run of a column (or row) of the picture: its length, 0 when it has none.
int darkRunDown(const QImage& picture, int x) {
    // Dark pixels are added up over the whole column, gaps included. A column through the middle
    // of an unfilled box therefore gives its top and bottom edges together.
    int run = 0;
    for (int y = 0; y < picture.height(); ++y)
        run += dark(picture, x, y) ? 1 : 0;
    return run;
}

TEST(ShapeFields, DescriptorCarriesItsFormAsAnExtensionAndReadsBack) {
    const ShapeFields box = shape(ShapeForm::Box, "20", "10.5", "0.3", true, false, "1.5");
    const QString tag = box.descriptor();
    // After the kind and its form extension come width, height, line width, outline, fill and
    // radius, in that order. The two switches are written as 1 or 0. Stored labels are read by
    // position, so a changed order would misread them.
    const QString expected = QStringLiteral("s;form=box") + KindEnd + "20" + FieldSeparator + "10.5" +
                             FieldSeparator + "0.3" + FieldSeparator + "1" + FieldSeparator + "0" +
                             FieldSeparator + "1.5";
    EXPECT_EQ(tag, expected);
    const ElementDescriptor descriptor = parseDescriptor(tag);
    EXPECT_TRUE(descriptorUnderstood(descriptor));
    ASSERT_NE(elementType(descriptor.kind), nullptr);
    EXPECT_FALSE(elementType(descriptor.kind)->isBatchColumn());
    const std::optional<ShapeFields> read = ShapeFields::of(descriptor);
    ASSERT_TRUE(read);
    // Composing the descriptor again from the fields read compares the six values and the form in
    // one step.
    EXPECT_EQ(read->descriptor(), tag);
    EXPECT_EQ(read->heightMm, QStringLiteral("10.5"));
    EXPECT_EQ(read->radiusMm, QStringLiteral("1.5"));

    // Without its form a shape is nothing this build can draw, and a form of a newer version is one
    // this build does not understand only when the key is unknown: an unknown value draws nothing.
    EXPECT_FALSE(ShapeFields::of(parseDescriptor(QStringLiteral("s") + KindEnd + "20")));
    EXPECT_FALSE(ShapeFields::of(parseDescriptor(QStringLiteral("s;form=star") + KindEnd + "20")));
    // The form is a known one here, so the extra key alone is what makes the descriptor not
    // understood.
    EXPECT_FALSE(descriptorUnderstood(parseDescriptor(QStringLiteral("s;form=box;dash=2") + KindEnd + "20")));
}

TEST(ShapeDrawing, EachFormDrawsItsOwnPixels) {
    {
        // A millimetre is ten design pixels: 20 x 10 mm gives 200 x 100, and a 0.3 mm line is 3
        // pixels wide.
        const ShapeLayout box = designShapeOutline(shape(ShapeForm::Box, "20", "10", "0.3"));
        ASSERT_TRUE(box.outline);
        const QImage picture = drawShape(*box.outline);
        ASSERT_EQ(picture.size(), QSize(200, 100));
        // A three-pixel ring inside the edge, white within.
        EXPECT_EQ(darkRunDown(picture, 100), 6);
        // The ring takes columns 0 to 2 on the left and 197 to 199 on the right, so 2 and 197 are
        // its innermost dark columns, and 3 and 196 must already be light.
        EXPECT_TRUE(dark(picture, 0, 0) && dark(picture, 2, 50) && dark(picture, 197, 50));
        EXPECT_FALSE(dark(picture, 3, 50) || dark(picture, 100, 3) || dark(picture, 196, 50));
    }
    {
        // With the outline off, the empty line width is no fault; the fill alone is enough to
        // draw.
        const ShapeLayout filled = designShapeOutline(shape(ShapeForm::Ellipse, "10", "10", "", false, true));
        ASSERT_TRUE(filled.outline);
        const QImage picture = drawShape(*filled.outline);
        EXPECT_TRUE(dark(picture, 50, 50));
        // From the centre at 50,50 this point is about 68 pixels away, well outside the radius of
        // 50, so a filled square would fail here.
        EXPECT_FALSE(dark(picture, 2, 2));
        EXPECT_FALSE(dark(picture, 97, 97));
    }
    {
        const ShapeLayout rounded =
            designShapeOutline(shape(ShapeForm::Box, "20", "10", "0.5", true, false, "3"));
        ASSERT_TRUE(rounded.outline);
        const QImage picture = drawShape(*rounded.outline);
        EXPECT_FALSE(dark(picture, 0, 0)); // the corner is cut round
        // A 3 mm radius takes 30 pixels from each end of a side. The middles of the top and left
        // sides lie on the straight parts and stay dark right at the edge.
        EXPECT_TRUE(dark(picture, 100, 0) && dark(picture, 0, 50));
    }
    {
        const ShapeLayout line = designShapeOutline(shape(ShapeForm::Line, "30", "0", "0.5"));
        ASSERT_TRUE(line.outline);
        const QImage picture = drawShape(*line.outline);
        // A level line has no height of its own, so its picture is as tall as the line is wide:
        // 0.5 mm gives 5 pixels.
        ASSERT_EQ(picture.size(), QSize(300, 5));
        // This asks for pure black, where dark() would accept a dark grey. Converting to RGB32
        // makes the alpha opaque, so only the colour can make the comparison fail.
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32).pixel(150, 2), qRgb(0, 0, 0));
        EXPECT_EQ(darkRunDown(picture, 0), 5);
    }
    {
        // Rising: from the bottom-left corner to the top-right one.
        const ShapeLayout rising = designShapeOutline(shape(ShapeForm::Line, "10", "-10", "0.4"));
        ASSERT_TRUE(rising.outline);
        const QImage picture = drawShape(*rising.outline);
        // The negative height makes the line rise. Points near both ends and in the middle are
        // dark, while the other two corners stay light, which a falling line would not satisfy.
        EXPECT_TRUE(dark(picture, 2, 97) && dark(picture, 97, 2) && dark(picture, 50, 50));
        EXPECT_FALSE(dark(picture, 2, 2) || dark(picture, 97, 97));
    }
}

TEST(ShapeDrawing, LinesWithinThreeDegreesOfStraightSnapStraight) {
    // Snapping zeroes the shorter run and leaves the longer one as typed: 300 across and 10 down
    // becomes 300 across, not the slightly longer slanted length.
    const struct {
        LineRun typed;
        LineRun snapped;
    } cases[] = {
        {{300, 10}, {300, 0}},   // 1.9 degrees
        {{300, -15}, {300, 0}},  // 2.9 degrees, rising
        {{300, 20}, {300, 20}},  // 3.8 degrees stays slanted
        {{8, 200}, {0, 200}},    // nearly vertical
        {{100, 100}, {100, 100}} // diagonal
    };
    for (const auto& c : cases) {
        const LineRun run = snappedStraight(c.typed);
        EXPECT_EQ(run.across, c.snapped.across) << c.typed.across << "," << c.typed.down;
        EXPECT_EQ(run.down, c.snapped.down) << c.typed.across << "," << c.typed.down;
    }
}

TEST(ShapeDrawing, FieldsThatDrawNothingAreTold) {
    // A negative height is a rising line, but a negative width counts as no size. A width of 2000
    // mm is a size that is too large, whereas 1e300 is not accepted as a size at all.
    const struct {
        ShapeFields fields;
        ShapeProblem problem;
    } cases[] = {
        {shape(ShapeForm::Box, "", "10", "0.3"), ShapeProblem::NoSize},
        {shape(ShapeForm::Box, "abc", "10", "0.3"), ShapeProblem::NoSize},
        {shape(ShapeForm::Line, "0", "0", "0.3"), ShapeProblem::NoSize},
        {shape(ShapeForm::Line, "-5", "0", "0.3"), ShapeProblem::NoSize},
        {shape(ShapeForm::Box, "20", "10", "0"), ShapeProblem::NoLineWidth},
        {shape(ShapeForm::Line, "20", "0", ""), ShapeProblem::NoLineWidth},
        {shape(ShapeForm::Box, "20", "10", "0.3", false, false), ShapeProblem::NothingDrawn},
        {shape(ShapeForm::Box, "2000", "10", "0.3"), ShapeProblem::TooLarge},
        {shape(ShapeForm::Ellipse, "1e300", "10", "0.3"), ShapeProblem::NoSize},
    };
    for (const auto& c : cases) {
        const ShapeLayout layout = designShapeOutline(c.fields);
        EXPECT_FALSE(layout.outline) << c.fields.widthMm.toStdString();
        EXPECT_EQ(layout.problem, c.problem) << c.fields.descriptor().toStdString();
    }
}

// Printed at 203 and 300 dpi, wherever the shapes lie, a line is round(width x dpi / 25.4) dots wide
// in every column it crosses and a box's outline the same on all four sides.
TEST(ShapePrinting, LineWidthsAreWholeDotsAllAlong) {
    // The line ends at row 26 and the frame starts at row 87, so a scan can cross one shape
    // without meeting the other. Their odd positions put the edges between printer dots: column 13
    // falls at dot 10.39 at 203 dpi.
    DesignSurface surface;
    surface.setSize(QSize(470, 300));
    QrGenerator generator;
    const ShapeFields line = shape(ShapeForm::Line, "30", "0", "0.3");
    const ShapeFields frame = shape(ShapeForm::Box, "20", "12", "0.5");
    // Both sets of fields are drawable, so the outline is used without a check; fields with a
    // problem would leave it empty.
    const std::int32_t lineId =
        surface.createObject(drawShape(*designShapeOutline(line).outline), 13, 21, true, line.descriptor());
    const std::int32_t frameId = surface.createObject(drawShape(*designShapeOutline(frame).outline), 257, 87,
                                                      true, frame.descriptor());
    for (const int dpi : {203, 300}) {
        const QImage page = labelPageDots(surface, generator, 0, dpi);
        ASSERT_FALSE(page.isNull());
        // Ten design pixels a millimetre are 254 an inch, so one pixel is about 0.80 dots at 203
        // dpi and 1.18 at 300 dpi.
        const double dotsPerPixel = dpi / 254.0;
        const auto dotOf = [&](std::int32_t pixels) {
            return static_cast<int>(std::floor(pixels * dotsPerPixel));
        };
        // For 0.3 mm this is 2.40, so 2 dots, at 203 dpi and 3.54, so 4 dots, at 300 dpi. Merely
        // scaling the 3-pixel picture would not give a whole number of dots.
        const int lineDots = static_cast<int>(std::lround(0.3 * dpi / 25.4));
        // The line's ends may fall inside a dot, so the outermost columns are left out. At 203 dpi
        // the loop covers columns 11 to 248.
        for (int x = dotOf(13) + 1; x < dotOf(13 + 300) - 1; ++x) {
            int run = 0;
            // The scan stops at design row 60, above the frame, whose top edge would otherwise be
            // counted in the columns both shapes share.
            for (int y = 0; y < dotOf(60); ++y)
                run += dark(page, x, y) ? 1 : 0;
            ASSERT_EQ(run, lineDots) << dpi << " dpi, column " << x;
        }
        // For 0.5 mm this comes to 4 dots at 203 dpi and 6 at 300 dpi.
        const int frameDots = static_cast<int>(std::lround(0.5 * dpi / 25.4));
        const int left = dotOf(257), top = dotOf(87), right = dotOf(257 + 200), bottom = dotOf(87 + 120);
        const int middleX = (left + right) / 2, middleY = (top + bottom) / 2;
        int across = 0, down = 0;
        // Starting two dots outside allows for an edge rounded outwards, and stopping at the
        // middle keeps the opposite side out. The box is not filled, so the dark dots counted are
        // its outline alone.
        for (int x = left - 2; x < middleX; ++x)
            across += dark(page, x, middleY) ? 1 : 0;
        for (int y = top - 2; y < middleY; ++y)
            down += dark(page, middleX, y) ? 1 : 0;
        EXPECT_EQ(across, frameDots) << dpi;
        EXPECT_EQ(down, frameDots) << dpi;
        int acrossRight = 0;
        // The right side is counted on its own, because it starts at another fraction of a dot
        // than the left and could round differently.
        for (int x = middleX; x < right + 2; ++x)
            acrossRight += dark(page, x, middleY) ? 1 : 0;
        EXPECT_EQ(acrossRight, frameDots) << dpi;
    }
    (void)lineId;
    (void)frameId;
}

using ShapePanelTest = EditingFixture;

TEST_F(ShapePanelTest, InsertsEditsAndRefuses) {
    ShapePanel& panel = panels->shape();
    panel.openForNewElement();
    EXPECT_EQ(panel.widthBox().text(), QStringLiteral("20"));
    // The form is found by its shown text. If that text changes, findText gives -1 and the box is
    // left with no form chosen.
    panel.formBox().setCurrentIndex(panel.formBox().findText(QStringLiteral("直线")));
    panel.widthBox().setText(QStringLiteral("40"));
    panel.heightBox().setText(QStringLiteral("1")); // 1.4 degrees: drawn and stored straight
    panel.lineWidthBox().setText(QStringLiteral("0.4"));
    panel.confirm();
    ASSERT_TRUE(dialogs.textsOf("error").isEmpty()) << dialogs.textsOf("error").join('|').toStdString();
    const std::int32_t id = session.editing.currentElement;
    ASSERT_GE(id, 2);
    // 40 mm across is 400 pixels, and the height is just the 0.4 mm line: the typed 1 mm is gone
    // from the picture.
    EXPECT_EQ(session.surface.picture(id).size(), QSize(400, 4));
    const std::optional<ShapeFields> stored = ShapeFields::of(parseDescriptor(session.surface.getTag(id)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->form, ShapeForm::Line);
    // The straightened height is stored, not the typed 1, so the descriptor and the picture agree
    // when the element is opened again.
    EXPECT_EQ(stored->heightMm, QStringLiteral("0"));

    // Opened again for editing, its boxes show what it is; OK replaces it in place.
    ASSERT_TRUE(panels->openForEditing(id, parseDescriptor(session.surface.getTag(id))));
    EXPECT_EQ(panel.formBox().currentText(), QStringLiteral("直线"));
    EXPECT_EQ(panel.lineWidthBox().text(), QStringLiteral("0.4"));
    // A line has no inside to fill. The fill box becomes usable once the form is changed to an
    // ellipse below.
    EXPECT_FALSE(panel.fillBox().isEnabled());
    panel.formBox().setCurrentIndex(panel.formBox().findText(QStringLiteral("椭圆")));
    panel.heightBox().setText(QStringLiteral("10"));
    panel.outlineBox().setChecked(false);
    panel.fillBox().setChecked(false);
    panel.confirm();
    // With neither outline nor fill the confirm is refused. The panel keeps its values, so ticking
    // the fill and confirming again is enough.
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{ShapePanel::NothingDrawnText});
    panel.fillBox().setChecked(true);
    panel.confirm();
    EXPECT_EQ(session.editing.currentElement, id);
    // The width of 40 mm was not touched and carries over from the line; only the height changed,
    // to 10 mm.
    EXPECT_EQ(session.surface.picture(id).size(), QSize(400, 100));
    EXPECT_EQ(ShapeFields::of(parseDescriptor(session.surface.getTag(id)))->form, ShapeForm::Ellipse);

    const std::int32_t count = session.surface.objectCount();
    panel.openForNewElement();
    panel.lineWidthBox().clear();
    panel.confirm();
    // Errors pile up in the dialogs' list during this test, so only the latest one is compared.
    EXPECT_EQ(dialogs.textsOf("error").last(), ShapePanel::LineWidthMissingText);
    // The line width is put back first, so that the size is the only fault left for the next
    // confirm.
    panel.lineWidthBox().setText(QStringLiteral("0.3"));
    panel.widthBox().setText(QStringLiteral("5000"));
    panel.confirm();
    EXPECT_EQ(dialogs.textsOf("error").last(), ShapePanel::TooLargeText);
    EXPECT_EQ(session.surface.objectCount(), count);
}

// A shape takes no column of the batch table and stays on every label of a run as designed.
TEST_F(ShapePanelTest, ShapesAreNoBatchColumnAndStayOnEveryLabel) {
    const std::int32_t text = addElement(10, 10);
    ShapePanel& panel = panels->shape();
    panel.openForNewElement();
    // The values a new shape opens with are enough to place it, so nothing needs to be typed.
    panel.confirm();
    const std::int32_t frame = session.editing.currentElement;
    EXPECT_EQ(batchElements(session), std::vector<std::int32_t>{text});
    // The call returns the ids it hid. The frame is not among the elements to keep, yet only the
    // selection marker is hidden.
    const std::vector<std::int32_t> hidden = hideAllButElements(session.surface, batchElements(session));
    EXPECT_EQ(hidden, std::vector<std::int32_t>{SelectionMarkerId});
    EXPECT_TRUE(session.surface.isVisible(frame));
}

// Resized, a shape is drawn anew at the size it shows, its line as wide as it was.
TEST(ShapeResizing, KeepsTheLineWidth) {
    const ShapeFields frame = shape(ShapeForm::Box, "20", "10", "0.3");
    const ElementType* type = elementType(ElementKind::Shape);
    ASSERT_NE(type, nullptr);
    LabelSession session;
    QrGenerator generator;
    ElementServices services{session, generator};
    const auto resized =
        type->renderResized(services, parseDescriptor(frame.descriptor()), QSize(300, 150), 1500, 1500);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->picture.size(), QSize(300, 150));
    // Two edges of 3 pixels, as before the resize. Stretching the old picture one and a half times
    // would have made them about 9 together.
    EXPECT_EQ(darkRunDown(resized->picture, 150), 6);
    // The new size is written back in millimetres, 300 pixels as 30, so a later edit starts from
    // the size shown.
    EXPECT_EQ(ShapeFields::of(parseDescriptor(resized->descriptor))->widthMm, QStringLiteral("30"));
}

} // namespace
