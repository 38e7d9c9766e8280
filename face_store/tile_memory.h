// What the face store holds: every tile's pixels are accounted here. Without a limit (the
// default) every tile stays in memory. With one, tiles that no one has pinned are paged out
// to the swap file, least recently used first, whenever the resident pixels exceed it; a tile
// whose swap copy is still current is dropped without being written again.
#pragma once

#include "face_store/tile_swap_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>

class Tile;

class TileMemory {
public:
    struct Figures {
        std::uint64_t residentBytes = 0; // pixels in memory
        std::uint64_t swappedBytes = 0;  // bytes the swap file holds for tiles
        std::uint64_t limitBytes = 0;    // 0: no limit
        std::size_t tiles = 0;
        std::uint64_t swapWrites = 0; // tiles written to the swap file so far
        // The last failure to page out (a full disk, a cache folder that cannot be made):
        // the tiles then stay in memory.
        std::string swapProblem;
    };

    // The swap file, made only when a tile is first paged out, goes into swapFolder.
    explicit TileMemory(std::filesystem::path swapFolder);
    ~TileMemory();

    TileMemory(const TileMemory&) = delete;
    TileMemory& operator=(const TileMemory&) = delete;

    // The memory every face uses unless given another; its swap file lies in the user's
    // cache folder. It lives until the program ends.
    static TileMemory& shared();

    // Pages out at once what exceeds the new limit; 0 lifts it.
    void setLimit(std::uint64_t bytes);
    Figures figures() const;

private:
    friend class Tile;
    friend class TilePin;

    // These run with mutex_ held.
    void pageOutBeyondLimit();
    void markUsed(Tile& tile);
    void forget(Tile& tile);

    mutable std::mutex mutex_;
    std::uint64_t limit_ = 0;
    std::uint64_t resident_ = 0;
    std::size_t tiles_ = 0;
    std::uint64_t swapWrites_ = 0;
    std::string swapProblem_;
    // Resident tiles that no pin holds, most recently used first.
    std::list<Tile*> unpinned_;
    TileSwapFile swap_;
};
