#pragma once

#include "designer/ElementDescriptor.h"

#include <array>

class Dialogs;
class ElementPanel;
class QWidget;
class TextPanel;
struct LabelSession;

// The four floating element panels of the main window's client area, one per element kind.
class ElementPanels {
public:
    ElementPanels(LabelSession& session, Dialogs& dialogs, QWidget& clientArea);

    TextPanel& text() const { return *text_; }
    ElementPanel& picture() const { return *picture_; }
    ElementPanel& qr() const { return *qr_; }
    ElementPanel& barcode() const { return *barcode_; }

    // The panel that edits elements of that kind; nullptr for anything that is not an element.
    ElementPanel* panelFor(ElementKind kind) const;

    void hideAll();
    // Puts the panels above everything else of the client area, so that they float over the work area.
    void raise();

private:
    std::array<ElementPanel*, 4> all() const;

    // Owned by the client area, like every other child widget.
    TextPanel* text_;
    ElementPanel* picture_;
    ElementPanel* qr_;
    ElementPanel* barcode_;
};
