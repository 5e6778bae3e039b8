// SPDX-License-Identifier: GPL-3.0-or-later
// A batch run puts a table row into a label document that anyone can hand the program: whatever the
// document places where, and whatever the cells hold, substituting the row and drawing the label's
// page (in dots and as a PDF) must neither crash nor overflow nor hang, and the design's tags and
// objects stay as they were.
//
// Input: the document's byte length (4 bytes, little-endian), the document (a label file), then the
// row: cells separated by 0x1E; a cell that starts with 0x1D is a picture cell holding the bytes after
// it, any other a text cell in UTF-8.
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "documents/CheckedLabelFile.h"
#include "platform/Dialogs.h"
#include "printing/BatchRun.h"
#include "printing/LabelPdf.h"
#include "printing/PrintPage.h"
#include "qr/QrGenerator.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

// The boxes a run shows say nothing to a fuzzer; every question is declined.
class SilentDialogs : public Dialogs {
public:
    void information(const QString&) override {}
    void plainMessage(const QString&) override {}
    void error(const QString&) override {}
    bool question(const QString&, QuestionIcon) override { return false; }
    std::optional<QString> inputText(const QString&, const QString&) override { return std::nullopt; }
    std::optional<double> inputNumber(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> inputWholeNumber(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> folderName(const QString&) override { return std::nullopt; }
    SaveChoice askToSave(const QString&) override { return SaveChoice::Cancel; }
    std::optional<QColor> chooseColour(const QColor&) override { return std::nullopt; }
    std::optional<QStringList> inputForm(const QString&, const QList<FormField>&) override {
        return std::nullopt;
    }
};

constexpr char CellSeparator = '\x1e';
constexpr char PictureCell = '\x1d';
// The page is drawn at a thermal printer's resolution, as the print run draws it.
constexpr int DotsPerInch = 203;

BatchRow rowOf(const QByteArray& bytes) {
    BatchRow row;
    for (const QByteArray& cell : bytes.split(CellSeparator)) {
        if (cell.startsWith(PictureCell))
            row.push_back(BatchCell{QString(), cell.mid(1), true});
        else
            row.push_back(BatchCell{QString::fromUtf8(cell), QByteArray(), false});
    }
    return row;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_batch_row";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qInstallMessageHandler(silence);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static QTemporaryDir* folder = new QTemporaryDir;
    static const QString path = folder->filePath(QStringLiteral("label.hdat"));
    static QrGenerator* generator = new QrGenerator;
    static SilentDialogs dialogs;

    if (size < 4)
        return 0;
    const std::uint32_t length = qFromLittleEndian<std::uint32_t>(data);
    if (length > size - 4)
        return 0;
    const QByteArray document(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(length));
    const QByteArray cells(reinterpret_cast<const char*>(data + 4 + length),
                           static_cast<qsizetype>(size - 4 - length));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(document) != document.size())
            std::abort();
    }
    std::optional<CheckedLabelFile> checked = readCheckedLabelFile(path, LabelGeometry{});
    if (!checked)
        return 0;

    LabelSession session;
    static const double calibration = measureFontCalibration(session.canvas);
    session.geometry = checked->geometry;
    session.geometry.fontCalibration = calibration;
    session.surface.setSize(
        QSize(surfaceWidthPixels(session.geometry), surfaceHeightPixels(session.geometry)));
    session.surface.loadContent(std::move(checked->surface));
    hideSelectionMarker(session.surface);

    const std::vector<std::int32_t> elements = batchElements(session);
    std::vector<QString> tags;
    for (const std::int32_t id : elements)
        tags.push_back(session.surface.getTag(id));
    const std::int32_t objects = session.surface.objectCount();

    BatchContext context{session, dialogs, *generator};
    const BatchRow row = rowOf(cells);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        // Why an element could not be drawn is told as one line of its own.
        const QString reason = substituteElement(context, elements[k], k < row.size() ? row[k] : BatchCell{});
        if (reason.contains(QLatin1Char('\n')) || reason.contains(QLatin1Char('\r')))
            std::abort();
    }

    // The row changes pictures and places, never what the design is made of.
    if (session.surface.objectCount() != objects)
        std::abort();
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (!session.surface.contains(elements[k]) || session.surface.getTag(elements[k]) != tags[k])
            std::abort();

    const QSize surfaceSize = session.surface.size();
    (void)session.surface.captureRegion(0, 0, surfaceSize.width(), surfaceSize.height());
    (void)labelPageDots(session.surface, *generator, mmToPrinter(session.geometry.firstMargin), DotsPerInch,
                        &context.rowContents);
    // The same label as a page of a PDF, its elements drawn as vectors where they are what they say.
    static const QString pdfPath = folder->filePath(QStringLiteral("label.pdf"));
    LabelPdf pdf(pdfPath, QStringLiteral("fuzz"));
    pdf.addPage(session, *generator, &context.rowContents);
    (void)pdf.finish();
    return 0;
}
