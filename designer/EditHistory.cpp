// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/EditHistory.h"

#include "designer/SelectionMarker.h"

#include <unordered_map>
#include <unordered_set>

namespace {

bool sameObject(const SurfaceObject& a, const SurfaceObject& b) {
    // QImage compares shared pictures by their data pointer first, so an unchanged picture costs
    // nothing here; only a replaced one is compared pixel by pixel.
    return a.id == b.id && a.left == b.left && a.top == b.top && a.scaleX == b.scaleX &&
           a.scaleY == b.scaleY && a.visible == b.visible && a.tag == b.tag && a.picture == b.picture;
}

// The marker shows what is current, it is not part of the label: clicking an element moves it,
// saving hides it. A change that touches nothing else is no step.
bool sameLabel(const SurfaceContent& a, const SurfaceContent& b) {
    auto nextObject = [](const std::vector<SurfaceObject>& objects, std::size_t i) {
        while (i < objects.size() && objects[i].id == SelectionMarkerId)
            ++i;
        return i;
    };
    std::size_t i = nextObject(a.objects, 0);
    std::size_t j = nextObject(b.objects, 0);
    while (i < a.objects.size() && j < b.objects.size()) {
        if (!sameObject(a.objects[i], b.objects[j]))
            return false;
        i = nextObject(a.objects, i + 1);
        j = nextObject(b.objects, j + 1);
    }
    if (i != a.objects.size() || j != b.objects.size())
        return false;

    auto nextLayer = [](const std::vector<std::int32_t>& stacking, std::size_t k) {
        while (k < stacking.size() && stacking[k] == SelectionMarkerId)
            ++k;
        return k;
    };
    i = nextLayer(a.stacking, 0);
    j = nextLayer(b.stacking, 0);
    while (i < a.stacking.size() && j < b.stacking.size()) {
        if (a.stacking[i] != b.stacking[j])
            return false;
        i = nextLayer(a.stacking, i + 1);
        j = nextLayer(b.stacking, j + 1);
    }
    return i == a.stacking.size() && j == b.stacking.size();
}

} // namespace

EditHistory::EditHistory(QObject* parent) : QObject(parent) {}

void EditHistory::record(SurfaceContent before, const SurfaceContent& after, EditRun run,
                         std::int32_t element) {
    // Putting a step back replaces the content, and whatever reacts to that (panels closing, a
    // gesture ending) must not record it as a change of its own.
    if (restoring_ || sameLabel(before, after))
        return;
    const bool joinsRun =
        run != EditRun::None && run == run_ && element == runElement_ && !undoSteps_.empty();
    redoSteps_.clear();
    if (joinsRun && sameLabel(undoSteps_.back().content, after)) {
        // The gesture went back to where it started (a notch up, a notch down): no step is left.
        currentVersion_ = undoSteps_.back().version;
        undoSteps_.pop_back();
        run_ = EditRun::None;
        emit changed();
        return;
    }
    if (!joinsRun)
        undoSteps_.push_back(
            {gestureStart_ ? std::move(*gestureStart_) : std::move(before), currentVersion_});
    gestureStart_.reset();
    currentVersion_ = ++lastVersion_;
    run_ = run;
    runElement_ = element;
    dropOldestBeyondLimits(after);
    emit changed();
}

void EditHistory::startGesture(const SurfaceContent& now) {
    endRun();
    gestureStart_ = now;
}

void EditHistory::endRun() {
    run_ = EditRun::None;
    runElement_ = 0;
    gestureStart_.reset();
}

std::optional<SurfaceContent> EditHistory::takeStep(std::deque<Step>& from, std::deque<Step>& to,
                                                    SurfaceContent current) {
    if (from.empty())
        return std::nullopt;
    Step step = std::move(from.back());
    from.pop_back();
    to.push_back({std::move(current), currentVersion_});
    currentVersion_ = step.version;
    endRun();
    return std::move(step.content);
}

bool EditHistory::undo(DesignSurface& surface) {
    return restore(takeStep(undoSteps_, redoSteps_, surface.content()), surface);
}

bool EditHistory::redo(DesignSurface& surface) {
    return restore(takeStep(redoSteps_, undoSteps_, surface.content()), surface);
}

bool EditHistory::restore(std::optional<SurfaceContent> content, DesignSurface& surface) {
    if (!content)
        return false;
    restoring_ = true;
    surface.loadContent(std::move(*content), DesignSurface::ContentSource::SameLabel);
    restoring_ = false;
    emit changed();
    return true;
}

void EditHistory::clear() {
    undoSteps_.clear();
    redoSteps_.clear();
    currentVersion_ = savedVersion_ = ++lastVersion_;
    endRun();
    emit changed();
}

void EditHistory::markSaved() {
    savedVersion_ = currentVersion_;
    // Changes after the save start a step of their own, so that undo can go back to what was saved.
    endRun();
    emit changed();
}

qint64 EditHistory::heldPictureBytes(const SurfaceContent& current) const {
    std::unordered_set<qint64> shown;
    for (const SurfaceObject& object : current.objects)
        shown.insert(object.picture.cacheKey());
    // A picture kept by many steps is one picture in memory: counted once, by its shared data.
    std::unordered_map<qint64, qint64> held;
    for (const auto* steps : {&undoSteps_, &redoSteps_})
        for (const Step& step : *steps)
            for (const SurfaceObject& object : step.content.objects)
                if (!shown.contains(object.picture.cacheKey()))
                    held.emplace(object.picture.cacheKey(), object.picture.sizeInBytes());
    qint64 bytes = 0;
    for (const auto& [key, size] : held)
        bytes += size;
    return bytes;
}

void EditHistory::dropOldestBeyondLimits(const SurfaceContent& current) {
    while (undoSteps_.size() > static_cast<std::size_t>(StepLimit))
        undoSteps_.pop_front();
    while (!undoSteps_.empty() && heldPictureBytes(current) > ByteLimit)
        undoSteps_.pop_front();
}
