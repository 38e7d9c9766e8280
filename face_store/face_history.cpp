/*
 * Moves a set of faces through its states with two stacks: undo and redo each take the caller's
 * current faces, put them on the opposite stack under the same step name, and hand back the
 * snapshot they popped. The number of undo steps is the position of the shown faces, and saved_ is
 * measured on that same scale.
 */
#include "face_store/face_history.h"

#include <unordered_set>
#include <utility>

namespace {

void collectTiles(const FaceHistory::FaceSet& faces, std::unordered_set<const Tile*>& tiles) {
    for (const TiledFace& face : faces) {
        for (int b = 0; b < face.bandCount(); ++b) {
            tiles.insert(&face.band(b));
        }
    }
}

} // namespace

void FaceHistory::record(std::string name, FaceSet before, const FaceSet& after) {
    // With three undo steps and saved_ at 3, one undo gives position 2; a change recorded then
    // cuts off the way back to 3.
    if (saved_ > position()) {
        saved_ = -1; // the saved faces lay among the steps dropped now
    }
    redo_.clear();
    undo_.push_back({std::move(before), std::move(name)});
    dropOldestBeyondLimit(after);
}

std::optional<FaceHistory::FaceSet> FaceHistory::undo(FaceSet current) {
    if (undo_.empty()) {
        return std::nullopt;
    }
    Step step = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back({std::move(current), step.name});
    return std::move(step.faces);
}

std::optional<FaceHistory::FaceSet> FaceHistory::redo(FaceSet current) {
    if (redo_.empty()) {
        return std::nullopt;
    }
    Step step = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back({std::move(current), step.name});
    return std::move(step.faces);
}

std::uint64_t FaceHistory::memory(const FaceSet& current) const {
    std::unordered_set<const Tile*> shown;
    collectTiles(current, shown);
    // Snapshots share tiles, so tiles are told apart by address and each counts once however many
    // steps hold it.
    std::unordered_set<const Tile*> held;
    for (const Step& step : undo_) {
        collectTiles(step.faces, held);
    }
    for (const Step& step : redo_) {
        collectTiles(step.faces, held);
    }
    std::uint64_t bytes = 0;
    for (const Tile* tile : held) {
        if (!shown.contains(tile)) {
            bytes += tile->byteCount();
        }
    }
    return bytes;
}

void FaceHistory::setMemoryLimit(std::uint64_t bytes, const FaceSet& current) {
    limit_ = bytes;
    dropOldestBeyondLimit(current);
}

void FaceHistory::clear() {
    undo_.clear();
    redo_.clear();
    // -1 equals no position, so atSaved stays false until markSaved is called.
    saved_ = -1;
}

void FaceHistory::dropOldestBeyondLimit(const FaceSet& current) {
    // Measured anew each round, because a dropped step frees only the tiles that neither another
    // step nor current holds.
    while (limit_ != 0 && !undo_.empty() && memory(current) > limit_) {
        undo_.pop_front();
        // Positions count from the oldest state kept, so all shift by one: 2 becomes 1, and 0, the
        // state just dropped, becomes -1.
        saved_ = saved_ > 0 ? saved_ - 1 : -1;
    }
}
