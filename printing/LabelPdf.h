// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/PrintPage.h"

#include <QString>

#include <memory>

class QrGenerator;
struct LabelSession;

// A PDF of labels, one page a label, each page exactly the printable area (paper less margins): the
// visible objects bottom first, each drawn by its kind as vectors where it has them (text as text
// that can be selected and searched, its fonts embedded; codes and lines as filled shapes, so they
// stay sharp at any zoom and any printer's resolution), and pictures at their own resolution. The file
// is written whole or not at all: a failed write leaves an old file of that name as it was.
class LabelPdf {
public:
    LabelPdf(const QString& path, const QString& title);
    ~LabelPdf();
    LabelPdf(const LabelPdf&) = delete;
    LabelPdf& operator=(const LabelPdf&) = delete;

    // The label on the session's surface as the next page; the elements of a batch row drawn from
    // their row's contents (see labelPageDots). The selection marker is left out.
    void addPage(LabelSession& session, QrGenerator& generator, const RowContents* rowContents = nullptr);
    int pages() const { return pages_; }
    // Ends the document and puts it in place; why it could not be written (the system's words), empty
    // when it was. A document without pages is not written.
    QString finish();

private:
    struct Writer;
    std::unique_ptr<Writer> writer_;
    int pages_ = 0;
};

// Whether a file name asks for a PDF: it ends in ".pdf", in any case.
bool isPdfFileName(const QString& path);
