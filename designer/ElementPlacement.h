#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>

class DesignSurface;
class EditHistory;
struct EditingState;

// The one way every element kind puts a freshly rendered picture on the label: a new element at the
// top-left corner of the printable area, which becomes the current element, or the edited element's
// picture and tag replaced in place, so a changed picture grows or shrinks from its top-left corner.
// Either way the selection marker is raised above everything again, and the change is one step of
// the undo history.
class ElementPlacement : public QObject {
    Q_OBJECT

public:
    ElementPlacement(DesignSurface& surface, EditingState& editing, EditHistory& history);

    // editedId 0 inserts. Returns the element's id; 0 when the edited element no longer exists or the
    // surface has no id left, and then nothing changes.
    std::int32_t place(std::int32_t editedId, const QImage& picture, const QString& descriptor);

signals:
    // Reported after every placement; the text preview hides itself then, so the screen shows what
    // prints.
    void elementPlaced(std::int32_t id);

private:
    DesignSurface& surface_;
    EditingState& editing_;
    EditHistory& history_;
};
