// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/SerialNumbering.h"
#include "designer/SurfaceState.h"
#include "printing/PrintPage.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <vector>

class QrGenerator;
struct LabelSession;

// The label on the surface as a picture for export, without the selection marker (as it stands), its
// fields filled at the moment of the session's clock.
QImage filledLabelPicture(LabelSession& session, QrGenerator& generator);

// The elements of the label whose designed content holds a date or time field (see ContentFields.h)
// or that count up copy by copy (see CopySerial.h), in the surface's index order.
std::vector<std::int32_t> elementsWithFields(const LabelSession& session);

// The label on the session's surface with its fields filled at one moment, for as long as it lives:
// each element holding a field is drawn anew from its content filled, as a batch row draws its cells,
// and the design as it was comes back at the end, its very pictures. A label without fields is left
// alone. What the designer shows was filled when the element was placed; a print or an export on
// another day shows that day's date.
class FilledLabelFields {
public:
    FilledLabelFields(LabelSession& session, QrGenerator& generator, const QDateTime& moment);
    ~FilledLabelFields();
    FilledLabelFields(const FilledLabelFields&) = delete;
    FilledLabelFields& operator=(const FilledLabelFields&) = delete;

    // The filled contents by element id, so that a print draws their codes anew in whole dots.
    const RowContents& contents() const { return contents_; }

    // Whether an element counts up copy by copy; until numberCopy is called they show the first number.
    bool countsCopies() const { return !serials_.empty(); }
    // The numbered elements drawn anew for the copy at index (0 for the first number). False, leaving
    // them as they were, when a number would leave the bounds of its numbering.
    bool numberCopy(std::int64_t index);
    // The number the first numbered element shows for the copy at index; empty when there is none.
    QString firstNumberAt(std::int64_t index) const;

private:
    struct CountingElement {
        std::int32_t id = 0;
        SerialNumbering numbering;
    };
    void draw(std::int32_t id, const QString& content);

    LabelSession& session_;
    QrGenerator& generator_;
    QDateTime moment_;
    std::optional<SurfaceContent> design_; // while the fields are filled
    RowContents contents_;
    std::vector<CountingElement> serials_;
};
