// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"
#include "designer/ElementPanelOpener.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/picture/PicturePanel.h"
#include "elements/qr/QrPanel.h"
#include "elements/shape/ShapePanel.h"
#include "elements/text/TextPanel.h"

#include <QObject>

#include <cstdint>
#include <utility>
#include <vector>

class ElementPanel;
class QWidget;
struct LabelSession;
struct ProgramServices;

// The floating element panels of the main window's client area, one per registered element kind. It
// is what canvas editing opens panels through, and it keeps every panel from outliving the element it
// edits: a deleted element closes its panel, replaced content closes them all.
class ElementPanels : public QObject, public ElementPanelOpener {
    Q_OBJECT

public:
    ElementPanels(LabelSession& session, const ProgramServices& services, QWidget& clientArea);

    // Each kind's own panel, for the callers that fill its boxes.
    TextPanel& text() const { return panelOf<TextPanel>(ElementKind::Text); }
    PicturePanel& picture() const { return panelOf<PicturePanel>(ElementKind::Picture); }
    QrPanel& qr() const { return panelOf<QrPanel>(ElementKind::Qr); }
    BarcodePanel& barcode() const { return panelOf<BarcodePanel>(ElementKind::Barcode); }
    ShapePanel& shape() const { return panelOf<ShapePanel>(ElementKind::Shape); }

    // The panel that edits elements of that kind; nullptr for anything that is not an element.
    ElementPanel* panelFor(ElementKind kind) const;

    void openForNewElement(ElementKind kind) override;
    bool openForEditing(std::int32_t id, const ElementDescriptor& descriptor) override;
    void hideAll() override;
    // Puts the panels above everything else of the client area, so that they float over the work area.
    void raise();

    // Every panel, in the order of the registered kinds.
    std::vector<ElementPanel*> all() const;

private:
    template <typename Panel> Panel& panelOf(ElementKind kind) const {
        return *static_cast<Panel*>(panelFor(kind));
    }
    void closeAllAndForget();
    void elementDestroyed(std::int32_t id);

    // Owned by the client area, like every other child widget.
    std::vector<std::pair<ElementKind, ElementPanel*>> panels_;
};
