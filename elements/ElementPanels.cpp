#include "elements/ElementPanels.h"

#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/BarcodePanel.h"
#include "elements/ElementPanel.h"
#include "elements/PicturePanel.h"
#include "elements/QrPanel.h"
#include "elements/TextPanel.h"

#include <QWidget>

ElementPanels::ElementPanels(LabelSession& session, const ProgramServices& services, QWidget& clientArea)
    : QObject(&clientArea), text_(new TextPanel(session, services.dialogs, &clientArea)),
      picture_(new PicturePanel(session, services.dialogs, &clientArea)),
      qr_(new QrPanel(session, services.dialogs, services.qrGenerator, &clientArea)),
      barcode_(new BarcodePanel(session, services.dialogs, &clientArea)) {
    picture_->setRecentFolders(RecentFolders(services.settings));
    connect(&session.surface, &DesignSurface::contentReplaced, this, &ElementPanels::closeAllAndForget);
    connect(&session.surface, &DesignSurface::objectDestroyed, this, &ElementPanels::elementDestroyed);
}

std::array<ElementPanel*, 4> ElementPanels::all() const {
    return {text_, picture_, qr_, barcode_};
}

ElementPanel* ElementPanels::panelFor(ElementKind kind) const {
    switch (kind) {
    case ElementKind::Text:
        return text_;
    case ElementKind::Picture:
        return picture_;
    case ElementKind::Qr:
        return qr_;
    case ElementKind::Barcode:
        return barcode_;
    case ElementKind::None:
        break;
    }
    return nullptr;
}

void ElementPanels::openForNewElement(ElementKind kind) {
    if (ElementPanel* panel = panelFor(kind)) {
        panel->openForNewElement();
    }
}

bool ElementPanels::openForEditing(std::int32_t id, const ElementDescriptor& descriptor) {
    ElementPanel* panel = panelFor(descriptor.kind);
    if (panel == nullptr) {
        return false;
    }
    panel->openForEditing(id, descriptor);
    return true;
}

void ElementPanels::hideAll() {
    for (ElementPanel* panel : all()) {
        panel->hide();
    }
}

void ElementPanels::raise() {
    for (ElementPanel* panel : all()) {
        panel->raise();
    }
}

void ElementPanels::closeAllAndForget() {
    for (ElementPanel* panel : all()) {
        panel->closeAndForget();
    }
}

void ElementPanels::elementDestroyed(std::int32_t id) {
    for (ElementPanel* panel : all()) {
        if (panel->isEditing() && panel->editedElement() == id) {
            panel->closeAndForget();
        }
    }
}
