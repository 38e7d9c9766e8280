// The undo history of a set of faces (a cube's six). A step is a snapshot of the faces as
// they were before a change: since snapshots share every tile that did not change, a step
// costs only the tiles its change touched. The history is bounded by a memory setting, the
// oldest steps dropped first, and knows whether the faces shown are those last saved.
#pragma once

#include "face_store/tiled_face.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class FaceHistory {
public:
    using FaceSet = std::vector<TiledFace>;

    // 0: no limit.
    explicit FaceHistory(std::uint64_t memoryLimit = 0) : limit_(memoryLimit) {}

    // Records a change named name (what Edit > Undo names) that made after of before. The
    // steps that could be redone are dropped, and then the oldest steps for as long as the
    // history holds more than its limit.
    void record(std::string name, FaceSet before, const FaceSet& after);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The name of the step Undo or Redo would take back or do again; empty without one.
    std::string undoName() const { return undo_.empty() ? std::string() : undo_.back().name; }
    std::string redoName() const { return redo_.empty() ? std::string() : redo_.back().name; }

    // The faces as they were before the last step, current taking its place on the redo
    // side; nothing (and current dropped) without a step to undo.
    std::optional<FaceSet> undo(FaceSet current);
    // The faces as the step undone last made them; nothing without one.
    std::optional<FaceSet> redo(FaceSet current);

    // The faces now shown are the saved ones (after a save, or at the opening of a file).
    void markSaved() { saved_ = position(); }
    // Whether undoing or redoing has led back to the saved faces.
    bool atSaved() const { return saved_ == position(); }

    // Bytes of the tiles the steps hold that current does not: what the history costs.
    std::uint64_t memory(const FaceSet& current) const;
    void setMemoryLimit(std::uint64_t bytes, const FaceSet& current);
    void clear();

private:
    struct Step {
        FaceSet faces;
        std::string name;
    };

    std::int64_t position() const { return std::int64_t(undo_.size()); }
    void dropOldestBeyondLimit(const FaceSet& current);

    std::uint64_t limit_;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    // The position of the saved faces among the states: 0 the oldest kept; -1 none kept.
    std::int64_t saved_ = 0;
};
