// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/EditingFixture.h"

#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/qr/QrPanel.h"
#include "qr/DecodeHelpers.h"
#include "qr/QrGenerator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

class QrElementTest : public EditingFixture {
protected:
    QrPanel& panel() { return panels->qr(); }

    // Confirms the panel as a new element; the new element's id, or 0 when none was added.
    std::int32_t insert(const QString& content, const QString& size) {
        panel().openForNewElement();
        panel().contentBox().setPlainText(content);
        panel().sizeBox().setText(size);
        const std::int32_t before = session.surface.objectCount();
        QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
        return session.surface.objectCount() > before ? session.editing.currentElement : 0;
    }

    // The element as it sits on a white label, with room around it for a scanner's quiet zone.
    std::optional<QByteArray> scanned(std::int32_t id) {
        const QImage picture = session.surface.picture(id);
        QImage label(picture.width() + 80, picture.height() + 80, QImage::Format_RGB32);
        label.fill(Qt::white);
        QPainter(&label).drawImage(40, 40, picture);
        return decodeQr(label);
    }
};

TEST_F(QrElementTest, TheSizeInMillimetresIsTheSideInDesignPixels) {
    const std::pair<const char*, int> sizes[] = {{"20", 200}, {"12.5", 125}, {"6", 60}};
    for (const auto& [size, side] : sizes) {
        const std::int32_t id = insert(QStringLiteral("ABC"), QString::fromLatin1(size));
        ASSERT_GT(id, SelectionMarkerId) << size;
        EXPECT_EQ(session.surface.objectWidth(id), side) << size;
        EXPECT_EQ(session.surface.objectHeight(id), side) << size;
        EXPECT_EQ(session.surface.getTag(id),
                  composeQrDescriptor(QStringLiteral("ABC"), QString::fromLatin1(size)));
        EXPECT_EQ(session.surface.objectLeft(id), 0);
        EXPECT_EQ(session.surface.stackingOrder().back(), SelectionMarkerId);
    }
}

// Every element picture scans as exactly its content's UTF-8 bytes.
TEST_F(QrElementTest, EveryElementScansAsItsContent) {
    const QString contents[] = {
        QStringLiteral("中文标签打印机，二维码测试"),
        QStringLiteral("https://pinvaro.example/product/57x30?id=000123"),
        QString(120, QLatin1Char('7')),
        QString::fromLatin1(QByteArray(300, 'x').replace(7, 5, "Label")),
        QStringLiteral("line one\r\nline two"),
    };
    for (const QString& content : contents) {
        const std::int32_t id = insert(content, QStringLiteral("30"));
        ASSERT_GT(id, SelectionMarkerId) << content.toStdString();
        EXPECT_EQ(scanned(id), content.toUtf8()) << content.toStdString();
    }
}

// A date field shows filled on the label, from the session's clock, while the descriptor keeps it as
// typed, so a print on another day fills it anew.
TEST_F(QrElementTest, ADateFieldIsPlacedFilledAndStoredAsTyped) {
    session.fieldClock = [] { return QDateTime(QDate(2024, 2, 29), QTime(8, 0)); };
    const QString typed = QStringLiteral("LOT {日期:yyyyMMdd} EXP {日期+30} {{x}}");
    const std::int32_t id = insert(typed, QStringLiteral("25"));
    ASSERT_GT(id, SelectionMarkerId);
    EXPECT_EQ(scanned(id), QByteArray("LOT 20240229 EXP 2024-03-30 {x}"));
    EXPECT_EQ(session.surface.getTag(id), composeQrDescriptor(typed, QStringLiteral("25")));
}

// Whatever size is typed, the element scans: module boundaries are spread evenly over the square, and
// a size whose modules would come out below two pixels is refused with the smallest size that works.
TEST_F(QrElementTest, EverySizeScansOrIsRefusedWithTheSmallestThatDoes) {
    const QString content = QString::fromLatin1(QByteArray(600, 'x').replace(7, 5, "Label"));
    int refused = 0;
    for (int tenths = 150; tenths <= 420; tenths += 7) {
        const QString size = QString::number(tenths / 10.0);
        dialogs.shown.clear();
        const std::int32_t id = insert(content, size);
        if (id == 0) {
            ++refused;
            const QStringList errors = dialogs.textsOf("error");
            ASSERT_EQ(errors.size(), 1) << tenths;
            EXPECT_TRUE(errors[0].startsWith(QStringLiteral("二维码尺寸太小"))) << errors[0].toStdString();
            EXPECT_TRUE(panel().isVisible());
            // The size it names works.
            const QString smallest =
                errors[0].mid(errors[0].lastIndexOf(QStringLiteral("需要")) + 2).chopped(2);
            const std::int32_t retried = insert(content, smallest);
            ASSERT_GT(retried, SelectionMarkerId) << smallest.toStdString();
            EXPECT_EQ(scanned(retried), content.toUtf8()) << smallest.toStdString();
            continue;
        }
        EXPECT_EQ(scanned(id), content.toUtf8()) << tenths;
    }
    EXPECT_GT(refused, 0); // the smallest sizes of the range are below two pixels a module
}

TEST_F(QrElementTest, TheCounterShowsCodePageBytesAndTheExcessOver120) {
    const std::pair<QString, QString> counts[] = {
        {QString(121, QLatin1Char('a')), QStringLiteral("已超出范围 1")},
        {QString(60, QChar(0x4E2D)), QStringLiteral("120")},
        {QStringLiteral("AB"), QStringLiteral("2")},
        {QString(), QStringLiteral("0")},
    };
    for (const auto& [content, shown] : counts) {
        panel().contentBox().setPlainText(content);
        EXPECT_EQ(panel().lengthCounter().text(), shown);
    }
    // Advice only: the 60 Chinese characters are encoded, as 180 UTF-8 bytes.
    const QString chinese(60, QChar(0x4E2D));
    const std::int32_t id = insert(chinese, QStringLiteral("25"));
    ASSERT_GT(id, SelectionMarkerId);
    EXPECT_EQ(scanned(id)->size(), 180);
}

TEST_F(QrElementTest, RefusedInputKeepsThePanelOpenAndAddsNothing) {
    struct Refusal {
        QString content;
        QString size;
        const char* kind;
        QString text;
    };
    const Refusal refusals[] = {
        {QStringLiteral("A"), QString(), "error", QrPanel::SizeMissingText},
        {QStringLiteral("A"), QStringLiteral("0.5"), "error", QrPanel::SizeMissingText},
        {QStringLiteral("A"), QStringLiteral("-3"), "error", QrPanel::SizeMissingText},
        {QStringLiteral("A"), QStringLiteral("abc"), "error", QrPanel::SizeMissingText},
        {QString(), QStringLiteral("20"), "message", QrPanel::ContentMissingText},
        {QStringLiteral("A"), QStringLiteral("2000"), "error", QrPanel::SizeTooLargeText},
    };
    const QByteArray before = session.surface.saveState();
    for (const Refusal& r : refusals) {
        dialogs.shown.clear();
        EXPECT_EQ(insert(r.content, r.size), 0) << r.size.toStdString();
        EXPECT_EQ(dialogs.textsOf(QString::fromLatin1(r.kind)), QStringList{r.text}) << r.size.toStdString();
        EXPECT_TRUE(panel().isVisible());
    }
    EXPECT_EQ(session.surface.saveState(), before);

    // More than version 40 holds at level L: the panel is already closed, nothing is added.
    dialogs.shown.clear();
    EXPECT_EQ(insert(QString(3000, QLatin1Char('z')), QStringLiteral("50")), 0);
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{QrPanel::LoadFailedText});
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(session.surface.saveState(), before);
}

TEST_F(QrElementTest, EditingRefillsThePanelAndReconfirmingKeepsThePlace) {
    const std::int32_t id = insert(QStringLiteral("first"), QStringLiteral("20"));
    session.surface.moveObject(id, 120, 60);
    click(QPoint(130, 70));
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().okButton().text(), QStringLiteral("修改"));
    EXPECT_EQ(panel().contentBox().toPlainText(), QStringLiteral("first"));
    EXPECT_EQ(panel().sizeBox().text(), QStringLiteral("20"));
    EXPECT_EQ(panel().lengthCounter().text(), QStringLiteral("5"));

    panel().contentBox().setPlainText(QStringLiteral("second, longer"));
    panel().sizeBox().setText(QStringLiteral("15"));
    QTest::mouseClick(&panel().okButton(), Qt::LeftButton);
    EXPECT_EQ(session.surface.objectCount(), 2);
    EXPECT_EQ(session.surface.objectLeft(id), 120);
    EXPECT_EQ(session.surface.objectTop(id), 60);
    EXPECT_EQ(session.surface.objectWidth(id), 150);
    EXPECT_EQ(scanned(id), QByteArray("second, longer"));
}

// The picture is the symbol at whole pixels a module, the most that fit inside two light pixels,
// centred in the square: module for module the engine's grid.
TEST(QrPicture, TheSymbolStandsInWholeModulesInsideTwoLightPixels) {
    QrGenerator generator;
    const QString content = QStringLiteral("PV-000123");
    const CodeSymbol symbol = qrElementSymbol(generator, content);
    ASSERT_EQ(symbol.columns, 21);
    for (const int side : {46, 47, 66, 150, 200}) {
        SCOPED_TRACE(side);
        const QrRendering rendering = renderQrElement(generator, content, side);
        ASSERT_EQ(rendering.picture.size(), QSize(side, side));
        const int module = (side - 4) / 21;
        const int origin = (side - 21 * module) / 2;
        for (int row = 0; row < 21; ++row) {
            for (int column = 0; column < 21; ++column) {
                for (const QPoint corner : {QPoint(0, 0), QPoint(module - 1, module - 1)}) {
                    const QRgb pixel = rendering.picture.pixel(origin + column * module + corner.x(),
                                                               origin + row * module + corner.y());
                    ASSERT_EQ(pixel & 0xFFFFFF, symbol.isDark(row, column) ? 0u : 0xFFFFFFu)
                        << row << "," << column;
                }
            }
        }
        for (int i = 0; i < side; ++i) {
            for (const int edge : {0, 1, side - 2, side - 1}) {
                EXPECT_EQ(rendering.picture.pixel(i, edge) & 0xFFFFFF, 0xFFFFFFu);
                EXPECT_EQ(rendering.picture.pixel(edge, i) & 0xFFFFFF, 0xFFFFFFu);
            }
        }
    }
    // Below two pixels a module: no picture, but the smallest side that works.
    EXPECT_TRUE(renderQrElement(generator, content, 45).picture.isNull());
    EXPECT_EQ(renderQrElement(generator, content, 45).smallestSide, 46);
}

} // namespace
