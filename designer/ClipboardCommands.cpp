// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ClipboardCommands.h"

#include "designer/CanvasEditor.h"
#include "designer/CopiedElements.h"
#include "designer/DocumentBound.h"
#include "designer/EditHistory.h"
#include "designer/ElementPlacement.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"

#include <QMimeData>

#include <memory>
#include <vector>

// Copies the selected elements to the clipboard and puts copies of elements back on the label. Cut
// and copy both go through copySelection; paste and duplicate both end in place, the first with
// elements read from the clipboard, the second with elements taken straight from the surface, so
// the clipboard stays as it was. pastes_ ties the two halves together: a copy sets it to zero and
// each paste shifts its elements further by it.
ClipboardCommands::ClipboardCommands(LabelSession& session, CanvasEditor& editor, Clipboard& clipboard,
                                     Dialogs& dialogs, QObject* parent)
    : QObject(parent), session_(session), editor_(editor), clipboard_(&clipboard), dialogs_(dialogs) {}

void ClipboardCommands::setClipboard(Clipboard& clipboard) {
    clipboard_ = &clipboard;
}

bool ClipboardCommands::copySelection() {
    editor_.finishResizing();
    // Taken after a wheel resize has ended, because ending it can draw the element anew, and the
    // copy must hold that picture.
    const SurfaceContent elements = copyElements(session_.surface, editor_.selectedElements());
    if (elements.objects.empty()) {
        return false;
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(CopiedElementsMimeType, writeCopiedElements(elements));
    const QImage picture = pictureOfElements(elements);
    // Without a picture the elements alone go to the clipboard, and the copy still succeeds.
    if (!picture.isNull()) {
        data->setImageData(picture);
    }
    clipboard_->setMimeData(std::move(data));
    pastes_ = 0;
    return true;
}

void ClipboardCommands::copy() {
    copySelection();
}

void ClipboardCommands::cut() {
    // An empty selection copies nothing, so nothing is deleted either.
    if (copySelection()) {
        editor_.deleteCurrent();
    }
}

bool ClipboardCommands::canPaste() const {
    const QMimeData* data = clipboard_->mimeData();
    return data != nullptr && data->hasFormat(CopiedElementsMimeType);
}

void ClipboardCommands::paste() {
    if (!session_.surface.isShown() || !canPaste()) {
        return;
    }
    const std::optional<SurfaceContent> elements =
        readCopiedElements(clipboard_->mimeData()->data(CopiedElementsMimeType));
    if (!elements) {
        dialogs_.error(UnreadableText);
        return;
    }
    // Counted before use: the first paste is shifted by 20, the second by 40, the third by 60.
    ++pastes_;
    place(*elements, static_cast<std::int64_t>(PasteOffset) * pastes_);
}

void ClipboardCommands::duplicate() {
    if (!session_.surface.isShown()) {
        return;
    }
    editor_.finishResizing();
    const SurfaceContent elements = copyElements(session_.surface, editor_.selectedElements());
    if (!elements.objects.empty()) {
        place(elements, PasteOffset);
    }
}

void ClipboardCommands::place(const SurfaceContent& elements, std::int64_t offset) {
    DesignSurface& surface = session_.surface;
    // The label with them must still open again once saved, as with any element placed.
    SurfaceContent candidate = surface.content();
    for (const SurfaceObject& object : elements.objects) {
        candidate.objects.push_back(object);
    }
    // Checked for all elements together before any is created, so a full label is left unchanged.
    if (!surfaceContentFitsDocument(candidate)) {
        dialogs_.error(ElementPlacement::LabelFullText);
        return;
    }
    std::vector<std::int32_t> placed;
    {
        const EditStep step(surface, session_.history);
        for (const SurfaceObject& object : elements.objects) {
            const std::int32_t id =
                surface.createObject(object.picture, clampedSum(object.left, offset),
                                     clampedSum(object.top, offset), object.visible, object.tag);
            // A refused element ends the loop; those already placed stay, within the same step,
            // and get selected.
            if (id == 0) {
                break;
            }
            surface.setScale(id, object.scaleX, object.scaleY);
            placed.push_back(id);
        }
    }
    // Chosen once the step is recorded: choosing starts the next step.
    editor_.select(placed);
}
