// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// The elements of the label whose designed content holds a date or time field (see ContentFields.h),
// in the surface's index order.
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

private:
    LabelSession& session_;
    std::optional<SurfaceContent> design_; // while the fields are filled
    RowContents contents_;
};
