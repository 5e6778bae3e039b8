// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/EditingFixture.h"
#include "support/BarcodeDecoding.h"

#include "designer/LabelGeometry.h"
#include "elements/PrintableModule.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/barcode/Code128Symbol.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <vector>

namespace {

// Drives the barcode panel of the label editor through its own boxes, its OK button and the Enter
// key, then checks what lands on the session's surface. The tests share the session, the panels
// and the recorded dialogs of EditingFixture. A typical round opens the panel, fills the boxes,
// presses OK and looks at the picture and the tag; opening has to come before filling, since it
// empties the boxes. Results are judged by decoding the picture, by comparing it with a direct
// call of the renderer, or by comparing saved states when OK is refused.
class BarcodePanelFixture : public EditingFixture {
protected:
    BarcodePanel& panel() { return panels->barcode(); }

    // The panel has to be open already, because openForNewElement would wipe what is set here.
    // Setting the texts also drives what follows the boxes, such as the preview.
    void fill(const QString& content, const QString& width, const QString& height) {
        panel().contentBox().setText(content);
        panel().widthBox().setText(width);
        panel().heightBox().setText(height);
    }

    // What OK puts on the label: the new element's id, 0 when nothing was added.
    std::int32_t insert(const QString& content, const QString& width, const QString& height) {
        // Resets the panel to a new element with empty boxes, so texts or an edited id left by an
        // earlier step cannot leak into this one.
        panel().openForNewElement();
        fill(content, width, height);
        const std::int32_t count = session.surface.objectCount();
        QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
        // After a refusal currentElement still names whatever was selected earlier, so it is
        // returned only when the count grew; callers can then test the id alone.
        return session.surface.objectCount() > count ? session.editing.currentElement : 0;
    }

    // Refused: the error box with that text, the panel still open, the label exactly as it was.
    void expectRefused(const QString& text) {
        const QByteArray before = session.surface.saveState();
        const std::int32_t current = session.editing.currentElement;
        // Earlier clicks may have left dialogs in the record, and the comparison below demands
        // exactly one error text.
        dialogs.shown.clear();
        QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{text});
        EXPECT_TRUE(panel().isVisible());
        EXPECT_EQ(session.surface.saveState(), before);
        EXPECT_EQ(session.editing.currentElement, current);
    }
};

// A bar row of the picture read back as modules, one character each: the runs from the first to the
// last bar divided by the module width the whole span gives. Empty when a run is no whole number of
// modules, as when a stretch gave some modules a pixel more than others.
QString barRowModules(const QImage& picture, int y, int modules) {
    // The mask drops alpha, and anything but pure white counts as bar. A grey pixel at a bar's
    // edge therefore widens the run, which the checks on whole modules below can then notice.
    auto dark = [&picture, y](int x) { return (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; };
    int first = 0;
    // On a row without bars this runs to the picture's width, so last stays one less than first,
    // the span is 0 and the result is an empty string.
    while (first < picture.width() && !dark(first)) {
        ++first;
    }
    int last = picture.width() - 1;
    while (last > first && !dark(last)) {
        --last;
    }
    const int span = last - first + 1;
    // Modules below 1 are turned away first, or the remainder would divide by zero. With 68
    // modules a span of 204 pixels gives 3 pixels each, while 203 leaves a remainder and is
    // refused.
    if (modules < 1 || span % modules != 0) {
        return {};
    }
    const int modulePixels = span / modules;
    QString read;
    for (int x = first; x <= last;) {
        int end = x;
        while (end <= last && dark(end) == dark(x)) {
            ++end;
        }
        // At 3 pixels a module a run of 6 reads as two modules, and a run of 7 gives up the whole
        // row. This catches uneven modules even when the span as a whole divides evenly.
        if ((end - x) % modulePixels != 0) {
            return {};
        }
        read += QString((end - x) / modulePixels, dark(x) ? QLatin1Char('1') : QLatin1Char('0'));
        x = end;
    }
    return read;
}

// Writes the encoder's modules in the notation barRowModules returns, '1' for a bar and '0' for a
// space, so the two strings can be compared directly.
QString moduleString(const std::vector<bool>& modules) {
    QString row;
    for (const bool bar : modules) {
        row += bar ? QLatin1Char('1') : QLatin1Char('0');
    }
    return row;
}

} // namespace

TEST_F(BarcodePanelFixture, HasItsFieldsUnderTheirOwnNames) {
    EXPECT_EQ(panel().title(), QStringLiteral("插入条形码"));
    EXPECT_EQ(panel().objectName(), QStringLiteral("BarcodePanel"));
    // Comparing addresses shows that the accessor and the object name lead to the same widget, not
    // just that a child of that name exists.
    EXPECT_EQ(panel().findChild<QLabel*>("BarcodeControl1"), &panel().preview());
    // The preview leaves a row for 码制 below it.
    EXPECT_EQ(panel().preview().size(), QSize(198, 59));
    EXPECT_EQ(panel().preview().y(), panel().titleStrip().height() + 1);
    EXPECT_EQ(panel().findChild<QLineEdit*>("条形码编辑框"), &panel().contentBox());
    EXPECT_EQ(panel().findChild<QLineEdit*>("宽度_编辑框2"), &panel().widthBox());
    EXPECT_EQ(panel().findChild<QLineEdit*>("高度_编辑框2"), &panel().heightBox());
    EXPECT_EQ(panel().findChild<QPushButton*>("按钮10"), &panel().okButton());
    EXPECT_EQ(panel().okButton().size(), QSize(184, 24));
    QStringList captions;
    for (const QLabel* label : panel().findChildren<QLabel*>()) {
        captions << label->text();
    }
    for (const char* caption : {"内容:", "宽度:", "高度:", "毫米"}) {
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    }
    for (const QWidget* field :
         {static_cast<QWidget*>(&panel().preview()), static_cast<QWidget*>(&panel().okButton())}) {
        EXPECT_TRUE(panel().rect().contains(field->geometry()));
    }
}

// The whole road through the panel: every element a scanner reads as exactly its content, in each box,
// plain and enlarged; what cannot be drawn readably is refused with the width it needs.
TEST_F(BarcodePanelFixture, EveryPlacedBarcodeDecodesToItsContent) {
    // These take the encoder along different routes: even and odd runs of digits, capitals, small
    // letters, switches between them, letters beyond ASCII, a space and a single character.
    // CODE-128 can pack digits two to a symbol character but not letters, so forty digits and
    // forty capitals need very different widths.
    const QString contents[] = {
        QStringLiteral("12345678"),
        QStringLiteral("1234567"),
        QStringLiteral("ABCDEFGH"),
        QStringLiteral("abcdefgh"),
        QStringLiteral("ab12CD3456ef"),
        QString::fromUtf8("Grüße"),
        QStringLiteral("A B"),
        QStringLiteral("7"),
        QStringLiteral("1234567890123456789012345678901234567890"),
        QStringLiteral("Label-2024/ab+CD 7x(40) chars; ok.xyz!"),
        QString(40, QLatin1Char('W')),
    };
    const std::pair<const char*, const char*> boxes[] = {{"40", "10"}, {"30", "8"}, {"60", "15"}};
    for (const bool enlarged : {false, true}) {
        session.options.barcodeEnlarged = enlarged;
        for (const QString& content : contents) {
            for (const auto& [width, height] : boxes) {
                SCOPED_TRACE(content.toStdString() + " " + width + "x" + height +
                             (enlarged ? " enlarged" : ""));
                panel().openForNewElement();
                fill(content, QString::fromLatin1(width), QString::fromLatin1(height));
                // Refused where its modules would print below two dots at 203 dpi, the label printer's
                // resolution when none is known, with the width that works; that width does.
                const QSize window(mmToPixels(QString::fromLatin1(width).toDouble()),
                                   mmToPixels(QString::fromLatin1(height).toDouble()));
                // Asking the renderer directly decides which way this round goes, so the panel
                // must agree with it for each content and box. At ten pixels a millimetre the 40 x
                // 10 box is a window of 400 x 100.
                const BarcodeResult expected =
                    renderPrintableBarcode(content, window, enlarged, PrintableModule{});
                if (!expected.ok()) {
                    ASSERT_EQ(expected.failure, BarcodeFailure::TooNarrow);
                    expectRefused(QStringLiteral("宽度不够,此内容至少需要 %1 毫米宽").arg(expected.neededMm));
                    // The refused panel is still open with its content and height, so correcting
                    // the width alone is enough for the click further down to succeed.
                    panel().widthBox().setText(QString::number(expected.neededMm));
                    const QSize needed(expected.neededMm * 10, window.height());
                    std::int32_t dots = 0;
                    ASSERT_TRUE(
                        renderPrintableBarcode(content, needed, enlarged, PrintableModule{}, &dots).ok());
                    EXPECT_GE(dots, 2);
                    EXPECT_EQ(panel().moduleLine().text(), moduleSizeText(dots, 203));
                }
                const std::int32_t count = session.surface.objectCount();
                QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
                ASSERT_EQ(session.surface.objectCount(), count + 1);
                const std::int32_t id = session.editing.currentElement;
                const QImage picture = session.surface.picture(id);
                EXPECT_EQ(decodeCode128(picture), content);
                EXPECT_EQ(decodeCode128(onWhiteLabel(picture, 30)), content);
                const Code128Symbol symbol = encodeCode128(content);
                // Stricter than decoding, because a reader tolerates modules of slightly uneven
                // width and this does not. The row lies a quarter of the way down, row 25 of a
                // picture 100 pixels high.
                EXPECT_EQ(barRowModules(picture, picture.height() / 4, symbol.moduleCount()),
                          moduleString(symbol.bars()));
                // The width comes from the box rather than from the table, since a refusal may
                // have replaced it.
                EXPECT_EQ(session.surface.getTag(id),
                          composeBarcodeDescriptor(content, QString::fromLatin1(height),
                                                   panel().widthBox().text()));
                EXPECT_FALSE(panel().isVisible());
                session.surface.destroyObject(id);
            }
        }
    }
}

// A date field, whose name CODE-128 cannot carry, is placed filled from the session's clock (digits it
// carries) and kept as typed in the descriptor.
TEST_F(BarcodePanelFixture, ADateFieldIsPlacedFilledAndStoredAsTyped) {
    // The last minute of a year, so one day ahead has to carry into day, month and year:
    // 2023-12-31 plus 1 is 2024-01-01, which yyMMdd writes as 240101.
    session.fieldClock = [] { return QDateTime(QDate(2023, 12, 31), QTime(23, 59)); };
    const QString typed = QStringLiteral("EXP{日期+1:yyMMdd}");
    const std::int32_t id = insert(typed, QStringLiteral("40"), QStringLiteral("10"));
    ASSERT_GT(id, SelectionMarkerId);
    EXPECT_EQ(decodeCode128(onWhiteLabel(session.surface.picture(id), 20)), QStringLiteral("EXP240101"));
    EXPECT_EQ(session.surface.getTag(id),
              composeBarcodeDescriptor(typed, QStringLiteral("10"), QStringLiteral("40")));
}

TEST_F(BarcodePanelFixture, SizesAndContentAreCheckedInOrder) {
    struct Case {
        const char* content;
        const char* width;
        const char* height;
        QString error;
    };
    const QString size = QStringLiteral("请输入条形码尺寸");
    const QString content = QStringLiteral("请输入条形码内容,建议不要超过20个字节,不含英文");
    // Sizes are checked before content, so empty content with bad sizes still gets the size
    // message. A height of "0.9" fails as a size, while "1.0" gets as far as the renderer and is
    // told that it needs 4. A unit after the number is refused, and so is 1e300, a valid number
    // far out of range.
    const Case cases[] = {
        {"", "", "", size},
        {"123", "40", "", size},
        {"123", "40", "abc", size},
        {"123", "40", "0.9", size},
        {"123", "40", "-5", size},
        {"123", "40", "10mm", size},
        {"123", "", "10", size},
        {"123", "1e300", "10", size},
        {"123", "0", "10", size},
        {"", "40", "10", content},
        {"", "x", "y", size},
        {"条码", "40", "10",
         QStringLiteral("条形码内容只能包含数字、英文字母和西文符号,不能包含中文等其他字符")},
        {"123", "2000", "10", size}, // beyond the picture bound
        {"1234567890", "5", "10", QStringLiteral("宽度不够,此内容至少需要 28 毫米宽")},
        {"1234567890", "40", "2", QStringLiteral("高度不够,此条形码至少需要 4 毫米高")},
        // One millimetre passes the size check; the renderer then says what the barcode needs.
        {"1234567890", "40", "1.0", QStringLiteral("高度不够,此条形码至少需要 4 毫米高")},
    };
    insert(QStringLiteral("1"), QStringLiteral("20"), QStringLiteral("10")); // the label is not empty
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.content) + "|" + c.width + "|" + c.height);
        panel().openForNewElement();
        fill(QString::fromUtf8(c.content), QString::fromUtf8(c.width), QString::fromUtf8(c.height));
        expectRefused(c.error);
    }
    // What passes: the smallest sizes named above, decimals, blanks around.
    for (const auto& [width, height] : {std::pair{"28", "4"}, std::pair{" 40.5 ", "10.0"}}) {
        SCOPED_TRACE(std::string(width) + "|" + height);
        dialogs.shown.clear();
        // 28 and 4 are the very figures the refusals above name, so both limits are inclusive. The
        // blanks around 40.5 must not make it an invalid number.
        const std::int32_t id =
            insert(QStringLiteral("1234567890"), QString::fromLatin1(width), QString::fromLatin1(height));
        EXPECT_EQ(dialogs.textsOf("error"), QStringList())
            << dialogs.textsOf("error").join(' ').toStdString();
        EXPECT_GT(id, 1);
    }
}

TEST_F(BarcodePanelFixture, DescriptorKeepsHeightBeforeWidthAndTheTypedTexts) {
    const std::int32_t id = insert(QStringLiteral("123456"), QStringLiteral("40.50"), QStringLiteral("10"));
    ASSERT_GT(id, 1);
    // Spelled out as t, 0x05, content, 0x03, height, 0x03, width, because an expected text built
    // with composeBarcodeDescriptor would change along with it. The width keeps its typed trailing
    // zero.
    EXPECT_EQ(session.surface.getTag(id), QStringLiteral("t") + QChar(0x05) + QStringLiteral("123456") +
                                              QChar(0x03) + QStringLiteral("10") + QChar(0x03) +
                                              QStringLiteral("40.50"));
    EXPECT_EQ(session.surface.objectLeft(id), 0);
    EXPECT_EQ(session.surface.objectTop(id), 0);
    EXPECT_EQ(session.surface.stackingOrder().back(), SelectionMarkerId);
    // 40.50 mm is a window of 405 pixels.
    EXPECT_EQ(session.surface.picture(id),
              renderBarcodeInWindow(QStringLiteral("123456"), QSize(405, 100), false).picture);

    const BarcodeFields fields = BarcodeFields::of(parseDescriptor(session.surface.getTag(id)));
    EXPECT_EQ(fields.heightMm, QStringLiteral("10"));
    EXPECT_EQ(fields.widthMm, QStringLiteral("40.50"));
}

TEST_F(BarcodePanelFixture, EnlargementFollowsTheOptionAtEveryOk) {
    // A width that gives three pixels a module to the bars alone, two with the quiet zones: two dots
    // either way at 203 dpi.
    const QString content = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE");
    const int modules = encodeCode128(content).moduleCount();
    // Ten pixels a millimetre make this box 3 * modules + 30 pixels wide. The 31 capitals take 376
    // modules, so it is 1158 pixels: the bars alone need 1128 at three pixels each, but with ten
    // quiet modules on either side they would need 1188, which leaves two.
    const QString width = QString::number((3 * modules + 30) / 10.0);
    session.options.barcodeEnlarged = true;
    const std::int32_t enlarged = insert(content, width, QStringLiteral("4"));
    // Changed between two inserts on the same panel, so an option value kept from the first OK
    // would show in the second picture.
    session.options.barcodeEnlarged = false;
    const std::int32_t plain = insert(content, width, QStringLiteral("4"));
    ASSERT_GT(enlarged, 1);
    ASSERT_GT(plain, 1);
    EXPECT_EQ(session.surface.picture(plain), renderBarcode(content, width.toDouble(), 4, false).picture);
    EXPECT_EQ(session.surface.picture(enlarged), renderBarcode(content, width.toDouble(), 4, true).picture);
    // Both are the box; enlarged, the bars take the quiet zones' width too.
    const QSize box(mmToPixels(width.toDouble()), 40);
    EXPECT_EQ(session.surface.picture(enlarged).size(), box);
    EXPECT_EQ(session.surface.picture(plain).size(), box);
    EXPECT_EQ(renderBarcode(content, width.toDouble(), 4, true).frame.modulePixels, 3);
    EXPECT_EQ(renderBarcode(content, width.toDouble(), 4, false).frame.modulePixels, 2);
}

// Enter in any of the three boxes is OK: the same picture, the same tag.
TEST_F(BarcodePanelFixture, EnterInAnyBoxMakesExactlyTheElementOkMakes) {
    const std::int32_t byOk = insert(QStringLiteral("ab12CD"), QStringLiteral("40"), QStringLiteral("10"));
    ASSERT_GT(byOk, 1);
    for (QLineEdit* box : {&panel().widthBox(), &panel().contentBox(), &panel().heightBox()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        panel().openForNewElement();
        fill(QStringLiteral("ab12CD"), QStringLiteral("40"), QStringLiteral("10"));
        const std::int32_t count = session.surface.objectCount();
        // Return here is the main key and Enter below is the keypad's, which Qt reports as
        // different keys; both have to work.
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_EQ(session.surface.objectCount(), count + 1);
        const std::int32_t byEnter = session.editing.currentElement;
        EXPECT_NE(byEnter, byOk);
        EXPECT_EQ(session.surface.picture(byEnter), session.surface.picture(byOk));
        EXPECT_EQ(session.surface.getTag(byEnter), session.surface.getTag(byOk));
        EXPECT_EQ(session.surface.objectLeft(byEnter), session.surface.objectLeft(byOk));
        EXPECT_FALSE(panel().isVisible());
    }
    // Enter with a box refused is refused like OK.
    panel().openForNewElement();
    fill(QStringLiteral("ab12CD"), QStringLiteral("40"), QString());
    const QByteArray before = session.surface.saveState();
    dialogs.shown.clear();
    QTest::keyClick(&panel().widthBox(), Qt::Key_Enter);
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{QStringLiteral("请输入条形码尺寸")});
    EXPECT_EQ(session.surface.saveState(), before);
}

TEST_F(BarcodePanelFixture, PreviewFollowsTheContentAndNewElementEmptiesEverything) {
    panel().openForNewElement();
    EXPECT_TRUE(panel().preview().pixmap().isNull());
    panel().contentBox().setFocus();
    QTest::keyClicks(&panel().contentBox(), QStringLiteral("A1b2"));
    const QImage shown = panel().preview().pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(shown.width(), 198);
    EXPECT_LE(shown.height(), 59);
    // QImage compares unequal when the formats differ, and a pixmap may hand back another format
    // than the renderer's.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              renderBarcodeInWindow(QStringLiteral("A1b2"), BarcodePanel::PreviewBarcodeSize, false).picture);
    EXPECT_EQ(decodeCode128(onWhiteLabel(shown, 20)), QStringLiteral("A1b2"));

    // What gives no barcode in the preview's box shows none.
    for (const QString& content : {QString::fromUtf8("A中"), QString(30, QLatin1Char('x')), QString()}) {
        // A valid barcode comes first, so an empty preview afterwards has been cleared and was not
        // just empty all along. The thirty x need 365 modules, more than the preview's 198 pixels
        // can show.
        panel().contentBox().setText(QStringLiteral("123"));
        ASSERT_FALSE(panel().preview().pixmap().isNull());
        panel().contentBox().setText(content);
        EXPECT_TRUE(panel().preview().pixmap().isNull()) << content.toStdString();
    }

    fill(QStringLiteral("123"), QStringLiteral("40"), QStringLiteral("10"));
    // Puts the panel into editing first, so that the caption and the edited id checked below have
    // something to be reset from.
    panel().showForEdit(5);
    panel().openForNewElement();
    EXPECT_TRUE(panel().contentBox().text().isEmpty());
    EXPECT_TRUE(panel().widthBox().text().isEmpty());
    EXPECT_TRUE(panel().heightBox().text().isEmpty());
    EXPECT_TRUE(panel().preview().pixmap().isNull());
    EXPECT_EQ(panel().okButton().text(), QStringLiteral("确定"));
    EXPECT_EQ(panel().editedElement(), 0);
}

// A click on a barcode element opens the panel filled from its descriptor; OK then replaces the
// element's picture and tag where it stands.
TEST_F(BarcodePanelFixture, ClickOpensTheElementForEditingAndOkReplacesIt) {
    const std::int32_t id = insert(QStringLiteral("12345678"), QStringLiteral("40"), QStringLiteral("10"));
    ASSERT_GT(id, 1);
    // Moved off the origin, where new elements land, so the position check below can tell staying
    // from being placed anew. The click at (110, 60) falls 10 pixels inside the picture's left and
    // top edges.
    session.surface.moveObject(id, 100, 50);
    click(QPoint(110, 60));
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().okButton().text(), QStringLiteral("修改"));
    EXPECT_EQ(panel().editedElement(), id);
    EXPECT_EQ(panel().contentBox().text(), QStringLiteral("12345678"));
    EXPECT_EQ(panel().heightBox().text(), QStringLiteral("10"));
    EXPECT_EQ(panel().widthBox().text(), QStringLiteral("40"));
    EXPECT_FALSE(panel().preview().pixmap().isNull());

    const std::int32_t count = session.surface.objectCount();
    // Only content and width change; the height left in its box has to come back in the tag as 10.
    panel().contentBox().setText(QStringLiteral("87654321abc"));
    panel().widthBox().setText(QStringLiteral("60"));
    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
    EXPECT_EQ(session.surface.objectCount(), count);
    EXPECT_EQ(session.surface.getTag(id), composeBarcodeDescriptor("87654321abc", "10", "60"));
    EXPECT_EQ(QPoint(session.surface.objectLeft(id), session.surface.objectTop(id)), QPoint(100, 50));
    EXPECT_EQ(decodeCode128(session.surface.picture(id)), QStringLiteral("87654321abc"));

    // A descriptor cut short leaves the missing boxes empty.
    panel().openForEditing(id, parseDescriptor(QStringLiteral("t") + QChar(0x05) + QStringLiteral("99")));
    EXPECT_EQ(panel().contentBox().text(), QStringLiteral("99"));
    EXPECT_TRUE(panel().heightBox().text().isEmpty());
    EXPECT_TRUE(panel().widthBox().text().isEmpty());
}
