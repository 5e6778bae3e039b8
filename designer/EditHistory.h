// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/DesignSurface.h"
#include "designer/SurfaceState.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <optional>

// Gestures whose many small changes the user sees as one: every pointer move of a drag, every notch of
// the wheel, every position of the resize slider, every press of an arrow key on one element. A run
// ends with the next press on the surface, the slider shown again, any other change, undo, redo or a
// save; a change of another run or element starts a new step anyway.
enum class EditRun { None, Drag, Wheel, Slider, ArrowKeys };

// The undo and redo steps of the label, and whether it differs from what was last created, opened or
// saved. A step is the surface content before a change, held in memory: its pictures are shared with
// the surface and with the other steps, so a step that changes one position costs a few bytes, not
// the pictures again. The oldest steps are dropped once there are more than the step limit or the
// pictures only the steps hold (none the surface shows now) weigh more than the byte limit.
class EditHistory : public QObject {
    Q_OBJECT

public:
    static constexpr int StepLimit = 100;
    static constexpr qint64 ByteLimit = qint64(256) * 1024 * 1024;

    explicit EditHistory(QObject* parent = nullptr);

    // Records a change of the label: before is the content before it, after the content now. A change
    // that touched only the selection marker is no change of the label and is not recorded. A change
    // of the same run and element as the step recorded just before joins that step.
    void record(SurfaceContent before, const SurfaceContent& after, EditRun run = EditRun::None,
                std::int32_t element = 0);
    // A gesture begins (a press, the resize slider shown): the next change starts a step of its own,
    // even in the same run, and that step goes back to the content as it is now, before the press
    // moved the selection marker, so undo gives back exactly what was there.
    void startGesture(const SurfaceContent& now);

    bool canUndo() const { return !undoSteps_.empty(); }
    bool canRedo() const { return !redoSteps_.empty(); }
    int undoCount() const { return static_cast<int>(undoSteps_.size()); }
    int redoCount() const { return static_cast<int>(redoSteps_.size()); }

    // Puts the content of the step before (after) back on the surface; false when there is none.
    bool undo(DesignSurface& surface);
    bool redo(DesignSurface& surface);

    // A fresh history for a label just created or opened: no steps, nothing unsaved.
    void clear();
    // The label was saved as it is now.
    void markSaved();
    // Whether the label differs from what was last created, opened or saved; undoing back to that
    // content counts as unchanged.
    bool isModified() const { return currentVersion_ != savedVersion_; }

    // Bytes of the pictures that only the steps hold, measured against the content given.
    qint64 heldPictureBytes(const SurfaceContent& current) const;

signals:
    // What can be undone or redone, or the modified mark, may have changed.
    void changed();

private:
    struct Step {
        SurfaceContent content;
        std::uint64_t version = 0;
    };

    std::optional<SurfaceContent> takeStep(std::deque<Step>& from, std::deque<Step>& to,
                                           SurfaceContent current);
    bool restore(std::optional<SurfaceContent> content, DesignSurface& surface);
    void endRun();
    void dropOldestBeyondLimits(const SurfaceContent& current);

    std::deque<Step> undoSteps_; // oldest first
    std::deque<Step> redoSteps_; // next redo last
    // Every content the label had gets a version of its own, so the saved one is recognised again
    // after undo and redo, and a content made anew after the saved one was undone is never taken for it.
    std::uint64_t currentVersion_ = 0;
    std::uint64_t savedVersion_ = 0;
    std::uint64_t lastVersion_ = 0;
    std::optional<SurfaceContent> gestureStart_;
    EditRun run_ = EditRun::None;
    bool restoring_ = false;
    std::int32_t runElement_ = 0;
};

// Records what changes on the surface while it lives as one step of the history: made before a change,
// it keeps the content as it was, and at the end of its scope records the change, if there was one.
class EditStep {
public:
    EditStep(DesignSurface& surface, EditHistory& history, EditRun run = EditRun::None,
             std::int32_t element = 0)
        : surface_(surface), history_(history), before_(surface.content()), run_(run), element_(element) {}
    ~EditStep() { history_.record(std::move(before_), surface_.content(), run_, element_); }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

private:
    DesignSurface& surface_;
    EditHistory& history_;
    SurfaceContent before_;
    EditRun run_;
    std::int32_t element_;
};
