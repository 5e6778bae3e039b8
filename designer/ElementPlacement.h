// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <QRect>

#include <cstdint>
#include <functional>

class DesignSurface;
class EditHistory;
struct EditingState;

// The one way every element kind puts a freshly rendered picture on the label: a new element at the
// top-left corner of the part of the printable area the user sees (its very corner unless that is
// scrolled away), which becomes the current element and gets the selection marker, or the edited
// element's picture and tag replaced in place, so a changed picture grows or shrinks from its top-left
// corner. Either way the selection marker is raised above everything again, and the change is one step
// of the undo history.
class ElementPlacement : public QObject {
    Q_OBJECT

public:
    // Why an element was not placed: the label with it could be saved, but never opened again.
    static const QString LabelFullText;

    ElementPlacement(DesignSurface& surface, EditingState& editing, EditHistory& history);

    // Whether the label, with the element inserted (editedId 0) or in place of the edited element's
    // picture and descriptor, stays within what a document can hold. Panels ask before they close, so
    // that a refused element can be made smaller at once.
    bool fitsDocument(std::int32_t editedId, const QImage& picture, const QString& descriptor) const;

    // editedId 0 inserts. Returns the element's id; 0 when the edited element no longer exists, the
    // surface has no id left or the label would no longer fit a document, and then nothing changes.
    std::int32_t place(std::int32_t editedId, const QImage& picture, const QString& descriptor);

    // What the view shows of the surface, in design pixels; empty (or never set) places at (0, 0).
    void setVisibleArea(std::function<QRect()> visibleArea);

signals:
    // Reported after every placement; the text preview hides itself then, so the screen shows what
    // prints.
    void elementPlaced(std::int32_t id);

private:
    QPoint insertPosition() const;

    DesignSurface& surface_;
    EditingState& editing_;
    std::function<QRect()> visibleArea_;
    EditHistory& history_;
};
