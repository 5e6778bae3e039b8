// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"
#include "designer/ResizedElementRenderer.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

class ElementPanel;
class QPainter;
class QRectF;
class QWidget;
class QrGenerator;
struct LabelSession;
struct ProgramServices;

// One cell of a batch row: a text, or for a kind whose cells hold pictures the bytes of a picture file.
struct BatchCell {
    QString text;
    QByteArray picture;
    bool isPicture = false;
    // Why a picture field of a table file gave no picture (one line, English); empty when it named
    // none or its picture was read. Such a cell asked for something, so it is not empty.
    QString unreadable = {};

    bool isEmpty() const { return isPicture ? picture.isEmpty() && unreadable.isEmpty() : text.isEmpty(); }
};

// What became of an element drawn with a batch row's content: both empty when it was drawn (an empty
// code cell, which asks for no code, among it).
struct ElementSubstitution {
    QString failureBox; // the error box to show, once a run, in a run with a window
    QString reason;     // why the element is not on the label, one line in English for scripts
};

// What an element kind draws with: the label's session (its surface, canvas, geometry and options)
// and the QR engine.
struct ElementServices {
    LabelSession& session;
    QrGenerator& generator;
};

// Everything the program does with one kind of element, so that the panel's OK, batch rows, print
// pages and resizing draw it the same way and no caller needs to tell the kinds apart. Each kind has
// one, registered once (see ElementTypes.h); a new kind is a new folder with a new one of these.
class ElementType {
public:
    virtual ~ElementType() = default;

    virtual ElementKind kind() const = 0;
    // The letter its descriptors start with.
    QString letter() const { return kindLetterOf(kind()); }
    // Its name in the batch table's first row and in the headless batch's column list.
    virtual QString batchColumnName() const = 0;
    // The stable machine name of an element's kind for scripts (the headless batch's `kind` line):
    // text, qr, picture, or a barcode's symbology (code128, ean13, ...). Never translated.
    virtual QString machineKindName(const ElementDescriptor& descriptor) const = 0;
    // Whether it gets a column in the batch table: a kind with no content a row could replace (a
    // shape) is shown on every label as designed.
    virtual bool isBatchColumn() const { return true; }
    // Whether its batch cells hold pictures rather than texts.
    virtual bool takesPictureCells() const { return false; }
    // Whether its content has lines, CR LF apart in the descriptor and line feeds in a cell editor.
    virtual bool hasContentLines() const { return false; }
    // The content that a batch row replaces, as designed: a text, a code's data, a picture's file path.
    virtual QString designedContent(const ElementDescriptor& descriptor) const = 0;

    // Element id drawn anew with the row's content in place of its designed one; the tag stays as
    // designed. An element that cannot be drawn never shows the designed content of another row.
    virtual ElementSubstitution substitute(ElementServices& services, std::int32_t id,
                                           const ElementDescriptor& descriptor,
                                           const BatchCell& content) const = 0;

    // Its floating panel, owned by the parent.
    virtual ElementPanel* createPanel(LabelSession& session, const ProgramServices& services,
                                      QWidget& parent) const = 0;

    // Drawn anew at the size a resize gave it (see ResizedElementRenderer); std::nullopt keeps the
    // scaled picture, as for kinds with no sharper source to draw from.
    virtual std::optional<ResizedElementRenderer::Rendering>
    renderResized(ElementServices& services, const ElementDescriptor& descriptor, QSize displayed,
                  std::int32_t scaleX, std::int32_t scaleY) const;

    // For a code: its picture drawn anew at a pitch (pixelsPerMm: the design's 10, a printer's dots a
    // millimetre) into a box of that pitch's pixels, every module whole pixels, from content (the
    // designed one, or a batch row's in its place). Only where shown, the picture on the surface, shows
    // that content's symbol: exactly today's drawing of it at the design's pitch, or the same modules
    // laid out as earlier versions drew them (see ShownSymbol.h), so labels saved then print whole dots
    // too. A tag can say anything (a file may have been edited), and the print shows what the label
    // shows. A null image otherwise, and for kinds that are no codes, whose pictures are sampled.
    virtual QImage redrawnAtPitch(QrGenerator& generator, const QString& content, const QImage& shown,
                                  QSize box, double pixelsPerMm) const;

    // For a kind drawn from its descriptor's fields rather than a content (a shape): its picture drawn
    // anew for the dots x dots printer dots it covers on a page, where the picture on the surface is
    // exactly what the descriptor draws, so its lines are whole dots. Drawn over the picture's sampled
    // dots; a null image where the sampled dots alone are printed.
    virtual QImage drawnInDots(const ElementDescriptor& descriptor, const QImage& picture, QSize dots) const;

    // Draws the element into a vector output (a PDF page) over box, in the painter's units, from what
    // it is made of: text as text that can be selected, codes and lines as filled shapes. Only where
    // the picture on the surface is exactly what the descriptor (or the row's content) draws, as for
    // drawnInDots; false where the kind has no such drawing, and the caller draws the picture.
    virtual bool paintVector(ElementServices& services, QPainter& painter,
                             const ElementDescriptor& descriptor, const std::optional<QString>& rowContent,
                             const QImage& picture, const QRectF& box) const;
};

// Whether the two pictures have the same pixels, whatever their formats.
bool samePixels(const QImage& a, const QImage& b);
