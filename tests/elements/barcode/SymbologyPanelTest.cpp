// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/EditingFixture.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"

#include "elements/ElementType.h"
#include "elements/ElementTypes.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/barcode/Symbology.h"
#include "qr/QrGenerator.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the barcode panel the way a user does, by filling its boxes and clicking OK, and judges
// the result on the surface: the element's picture goes through a barcode reader and its tag
// through the descriptor parser. insert() carries that path, from an opened panel to the new
// element's id, and the table of cases supplies its input and the text a reader must return.
// Panel, surface and recorded dialogs belong to the fixture, so calls within one test build on
// each other. The last test leaves the panel out and renders a resize through the element type.
class SymbologyPanelFixture : public EditingFixture {
protected:
    BarcodePanel& panel() { return panels->barcode(); }

    // Returns the new element's id, or 0 when OK was refused. The symbology is set after opening,
    // as a new element starts again as CODE-128. Width and height are in millimetres, and the
    // height may be empty for a 2-D code.
    std::int32_t insert(Symbology symbology, const QString& content, const QString& width,
                        const QString& height) {
        panel().openForNewElement();
        panel().setSymbology(symbology);
        panel().contentBox().setText(content);
        panel().widthBox().setText(width);
        panel().heightBox().setText(height);
        // From here on only what OK itself reports is recorded, so a caller can compare the errors
        // with an exact list even after an earlier refusal.
        dialogs.shown.clear();
        const std::int32_t count = session.surface.objectCount();
        QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
        // The count decides, since currentElement alone could still name an element placed before.
        return session.surface.objectCount() > count ? session.editing.currentElement : 0;
    }
};

struct PanelCase {
    Symbology symbology;
    const char* content;
    const char* width;
    const char* height;
    const char* format;
    const char* read;
};

// The EAN, UPC and ITF-14 numbers come without their check digit: 690123456789 weighs 26 + 3 × 34
// = 128, so 2 completes the ten. UPC-E takes its digit from the number written out in full,
// 0123456 becoming 01234500006 and giving 5. Codabar's A and B are start and stop characters and
// the GS1 brackets only mark the identifiers, so neither is read back. CODE-128 has no row; the
// first test places it.
const PanelCase Cases[] = {
    {Symbology::Ean13, "690123456789", "45", "20", "EAN-13", "6901234567892"},
    {Symbology::Ean8, "9638507", "35", "15", "EAN-8", "96385074"},
    {Symbology::UpcA, "03600029145", "45", "20", "UPC-A", "036000291452"},
    {Symbology::UpcE, "0123456", "30", "15", "UPC-E", "01234565"},
    {Symbology::Itf14, "1540014128876", "90", "25", "ITF", "15400141288763"},
    {Symbology::Code39, "INV-0042", "50", "12", "Code39", "INV-0042"},
    {Symbology::Code93, "Inv-0042", "50", "12", "Code93", "Inv-0042"},
    {Symbology::Codabar, "A40156B", "40", "12", "Codabar", "40156"},
    {Symbology::Gs1_128, "(00)095011015000000013", "90", "20", "Code128", "00095011015000000013"},
    {Symbology::DataMatrix, "INV-0042 货架 3", "15", "", "DataMatrix", "INV-0042 货架 3"},
    {Symbology::Gs1DataMatrix, "(01)09501101530003(17)261231(10)ABC123", "20", "", "DataMatrix",
     "01095011015300031726123110ABC123"},
    {Symbology::Pdf417, "PDF417 on a label", "50", "", "PDF417", "PDF417 on a label"},
    {Symbology::Aztec, "Aztec on a label", "15", "", "Aztec", "Aztec on a label"},
};

} // namespace

TEST_F(SymbologyPanelFixture, OffersEverySymbologyWithCode128FirstAndByDefault) {
    QComboBox& box = panel().symbologyBox();
    EXPECT_EQ(panel().findChild<QComboBox*>("码制_选择框"), &box);
    ASSERT_EQ(box.count(), static_cast<int>(symbologies().size()));
    EXPECT_EQ(box.itemText(0), QStringLiteral("CODE-128"));
    for (int i = 0; i < box.count(); ++i)
        EXPECT_EQ(box.itemText(i), symbologyLabel(symbologies()[static_cast<std::size_t>(i)].symbology));
    QStringList captions;
    for (const QLabel* label : panel().findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("码制:")));
    for (const QWidget* field : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&panel().preview())})
        EXPECT_TRUE(panel().rect().contains(field->geometry()));
    EXPECT_FALSE(box.geometry().intersects(panel().preview().geometry()));
    EXPECT_FALSE(box.geometry().intersects(panel().contentBox().geometry()));

    // A new barcode starts as CODE-128, whatever the last one was, and is stored as barcodes always were.
    panel().setSymbology(Symbology::Aztec);
    const std::int32_t id = insert(symbologies()[0].symbology, QStringLiteral("PV-1"), QStringLiteral("40"),
                                   QStringLiteral("10"));
    panel().openForNewElement();
    EXPECT_EQ(panel().symbology(), Symbology::Code128);
    ASSERT_GT(id, 1);
    // composeBarcodeDescriptor() takes the height before the width, the reverse of insert(): 10
    // and 40 here are the box of 40 × 10 mm above. No symbology is passed, so a CODE-128 tag has
    // to equal the default form.
    EXPECT_EQ(session.surface.getTag(id),
              composeBarcodeDescriptor(QStringLiteral("PV-1"), QStringLiteral("10"), QStringLiteral("40")));
}

// Through the panel: every symbology placed, read back by a scanner as its content, stored with its
// name, and opened again with the same choice and boxes.
TEST_F(SymbologyPanelFixture, EverySymbologyPlacedScansAndOpensAgainAsItWas) {
    for (const PanelCase& c : Cases) {
        SCOPED_TRACE(c.content);
        const std::int32_t id = insert(c.symbology, QString::fromUtf8(c.content),
                                       QString::fromLatin1(c.width), QString::fromLatin1(c.height));
        ASSERT_GT(id, 1) << dialogs.textsOf("error").join(u'|').toStdString();
        const QImage picture = session.surface.picture(id);
        const std::vector<ReadCode> codes = readEveryCode(onWhiteLabel(picture, 20));
        ASSERT_EQ(codes.size(), 1u);
        // GS1-128 reads as plain Code128 and GS1 DataMatrix as DataMatrix, so the format cannot
        // tell these variants apart; the stored name checked below does.
        EXPECT_EQ(codes[0].format.toStdString(), c.format);
        EXPECT_EQ(QString::fromUtf8(codes[0].bytes).toStdString(), c.read);

        const QString tag = session.surface.getTag(id);
        EXPECT_TRUE(tag.startsWith(QStringLiteral("t;sym=") + symbologyName(c.symbology) + KindEnd));
        const bool matrix = symbologyInfo(c.symbology).twoDimensional;
        // A 2-D code is as wide as its side allows in whole modules, and its side stands in both fields.
        const BarcodeFields fields = BarcodeFields::of(parseDescriptor(tag));
        EXPECT_EQ(fields.widthMm, QString::fromLatin1(c.width));
        EXPECT_EQ(fields.heightMm, matrix ? fields.widthMm : QString::fromLatin1(c.height));
        // Ten pixels make a millimetre. Whole modules may leave part of the width unused, so for
        // 45 mm anything above 360 and up to 450 pixels passes.
        EXPECT_LE(picture.width(), QString::fromLatin1(c.width).toInt() * 10);
        EXPECT_GT(picture.width(), QString::fromLatin1(c.width).toInt() * 10 * 8 / 10);

        // Opening for a new element first clears the row's input out of the panel, so what the
        // edit shows can come only from the tag.
        panel().openForNewElement();
        panel().openForEditing(id, parseDescriptor(tag));
        EXPECT_EQ(panel().symbology(), c.symbology);
        EXPECT_EQ(panel().heightBox().isHidden(), matrix);
        // Composing the tag again must give the same text, also for a 2-D code, whose height field
        // has no visible box to come from.
        EXPECT_EQ(panel().descriptor(), tag);
    }
}

TEST_F(SymbologyPanelFixture, TwoDimensionalCodesTakeOneSide) {
    panel().openForNewElement();
    EXPECT_FALSE(panel().heightBox().isHidden());
    panel().setSymbology(Symbology::DataMatrix);
    EXPECT_TRUE(panel().heightBox().isHidden());
    QStringList captions;
    for (const QLabel* label : panel().findChildren<QLabel*>()) {
        // isHidden() tells of a label hidden by itself, whether or not the panel is on screen, so
        // the list holds just the captions meant to show.
        if (!label->isHidden())
            captions << label->text();
    }
    EXPECT_TRUE(captions.contains(BarcodePanel::SideCaption));
    EXPECT_FALSE(captions.contains(QStringLiteral("高度:")));
    // The preview follows the choice.
    panel().contentBox().setText(QStringLiteral("ABC"));
    const QImage shown = panel().preview().pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.width(), shown.height());
    // The module on the label printer follows the one side.
    panel().widthBox().setText(QStringLiteral("10"));
    EXPECT_TRUE(panel().moduleLine().text().contains(QStringLiteral("dpi")))
        << panel().moduleLine().text().toStdString();
    panel().setSymbology(Symbology::Ean13);
    EXPECT_FALSE(panel().heightBox().isHidden());
    EXPECT_TRUE(panel().preview().pixmap().isNull()); // ABC is no EAN-13
}

TEST_F(SymbologyPanelFixture, ContentAgainstItsRulesOrTooSmallIsRefusedAndTheLabelStays) {
    const QByteArray before = session.surface.saveState();
    // With thirteen digits the last is checked rather than added: the first twelve call for 2, and
    // the 0 typed is refused.
    EXPECT_EQ(
        insert(Symbology::Ean13, QStringLiteral("6901234567890"), QStringLiteral("40"), QStringLiteral("20")),
        0);
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{QStringLiteral("校验位错误:最后一位应为 2,而不是 0")});
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(insert(Symbology::Gs1_128, QStringLiteral("(01)0950110153000"), QStringLiteral("90"),
                     QStringLiteral("20")),
              0);
    EXPECT_EQ(dialogs.textsOf("error"),
              QStringList{QStringLiteral("应用标识符 (01) 的数据应为 14 位,而不是 13 位")});
    EXPECT_EQ(session.surface.saveState(), before);

    // EAN-13 keeps its 0.264 mm module: a 20 mm box is refused with the width that holds it, which works.
    EXPECT_EQ(
        insert(Symbology::Ean13, QStringLiteral("690123456789"), QStringLiteral("20"), QStringLiteral("20")),
        0);
    const QStringList errors = dialogs.textsOf("error");
    ASSERT_EQ(errors.size(), 1);
    const QString prefix = QStringLiteral("宽度不够,此内容至少需要 ");
    ASSERT_TRUE(errors[0].startsWith(prefix)) << errors[0].toStdString();
    // Takes the number between the prefix and the next space; text that is no number gives 0 and
    // fails the comparison below.
    const int needed = errors[0].mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toInt();
    // 113 modules with the quiet zones, at three dots a module of a 203-dpi printer (two dots, 0.25 mm,
    // are under the minimum): 339 dots, 42.4 mm.
    EXPECT_EQ(needed, 43);
    EXPECT_GT(insert(Symbology::Ean13, QStringLiteral("690123456789"), QString::number(needed),
                     QStringLiteral("20")),
              1);
    // One millimetre less is refused: 42 mm at 203 dpi is about 335 dots, short of the 339 needed,
    // so the width named is the smallest whole one that works.
    EXPECT_EQ(insert(Symbology::Ean13, QStringLiteral("690123456789"), QString::number(needed - 1),
                     QStringLiteral("20")),
              0);
}

// A resized barcode of another symbology is drawn anew in the box shown and keeps its symbology; a 2-D
// code keeps one side.
TEST_F(SymbologyPanelFixture, AResizedBarcodeIsDrawnAnewInItsSymbology) {
    const ElementType* type = elementType(ElementKind::Barcode);
    ASSERT_NE(type, nullptr);
    QrGenerator generator;
    ElementServices services{session, generator};
    const struct {
        Symbology symbology;
        const char* content;
        // Size in design pixels, ten to the millimetre: 600 × 250 gives 60 × 25 mm. The 200 × 180
        // box of the 2-D code gives 20 in both fields, not 20 × 18.
        QSize displayed;
        const char* width;
        const char* height;
        const char* read;
    } cases[] = {
        {Symbology::Ean13, "690123456789", QSize(600, 250), "60", "25", "6901234567892"},
        {Symbology::DataMatrix, "A-0042", QSize(200, 180), "20", "20", "A-0042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const QString tag = composeBarcodeDescriptor(QString::fromUtf8(c.content), QStringLiteral("20"),
                                                     QStringLiteral("45"), c.symbology);
        const auto rendering = type->renderResized(services, parseDescriptor(tag), c.displayed, 1000, 1000);
        ASSERT_TRUE(rendering.has_value());
        EXPECT_EQ(rendering->descriptor,
                  composeBarcodeDescriptor(QString::fromUtf8(c.content), QString::fromLatin1(c.height),
                                           QString::fromLatin1(c.width), c.symbology));
        const std::vector<ReadCode> codes = readEveryCode(onWhiteLabel(rendering->picture, 20));
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(QString::fromUtf8(codes[0].bytes).toStdString(), c.read);
    }
}
