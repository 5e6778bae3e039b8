/*
 * Creates the four element panels as children of one client area and treats them as a group:
 * panelFor picks one by element kind, while hideAll and raise go through the list from all().
 */
#include "app/ElementPanels.h"

#include "app/ElementPanel.h"
#include "designer/TextPanel.h"

#include <QWidget>

namespace {

ElementPanel* namedPanel(const QString& title, const QString& name, QWidget& clientArea) {
    auto* panel = new ElementPanel(title, &clientArea);
    panel->setObjectName(name);
    return panel;
}

} // namespace

ElementPanels::ElementPanels(LabelSession& session, Dialogs& dialogs, QWidget& clientArea)
    : text_(new TextPanel(session, dialogs, &clientArea)),
      picture_(namedPanel(QStringLiteral("插入图片"), QStringLiteral("PicturePanel"), clientArea)),
      qr_(namedPanel(QStringLiteral("插入二维码"), QStringLiteral("QrPanel"), clientArea)),
      barcode_(namedPanel(QStringLiteral("插入条形码"), QStringLiteral("BarcodePanel"), clientArea)) {}

// A panel missing from this list would be skipped by hideAll and raise.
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
    // Callers must expect null, which is what ElementKind::None gives.
    return nullptr;
}

void ElementPanels::hideAll() {
    for (ElementPanel* panel : all()) {
        panel->hide();
    }
}

// Each call puts its panel above its siblings, so where panels overlap the last in the list, the
// barcode panel, ends on top.
void ElementPanels::raise() {
    for (ElementPanel* panel : all()) {
        panel->raise();
    }
}
