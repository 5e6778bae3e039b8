// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/ElementPanels.h"

#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/ElementPanel.h"
#include "elements/ElementTypes.h"

#include <QWidget>

ElementPanels::ElementPanels(LabelSession& session, const ProgramServices& services, QWidget& clientArea)
    : QObject(&clientArea) {
    for (const ElementType* type : elementTypes())
        panels_.emplace_back(type->kind(), type->createPanel(session, services, clientArea));
    connect(&session.surface, &DesignSurface::contentReplaced, this, &ElementPanels::closeAllAndForget);
    connect(&session.surface, &DesignSurface::objectDestroyed, this, &ElementPanels::elementDestroyed);
}

std::vector<ElementPanel*> ElementPanels::all() const {
    std::vector<ElementPanel*> panels;
    for (const auto& [kind, panel] : panels_)
        panels.push_back(panel);
    return panels;
}

ElementPanel* ElementPanels::panelFor(ElementKind kind) const {
    for (const auto& [panelKind, panel] : panels_) {
        if (panelKind == kind)
            return panel;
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
