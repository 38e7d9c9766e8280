// What every reader's fuzz target shares: a silent message sink, an allocation callback
// with a memory budget (so that a picture claiming huge dimensions ends as the reader's
// allocation failure, as it would on a machine without the memory) and a file name that
// holds the fuzz input, for readers that take a path.
#pragma once

#include "base/image_alloc_callback.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The memory a reader may take in a fuzz run (a ReaderMemoryLimit over each input): pictures,
// and the faces made of them, stay small enough to be decoded many times a second.
inline constexpr std::uint64_t fuzzReaderMemory = 8u << 20;

// Installs the silent sink once; call at the top of every input.
void prepareFuzzRun();

// Hands out reused memory up to 16 MiB and throws std::bad_alloc beyond that. The context
// is unused; 3 or 4 bytes per pixel as the source asks.
ImageAllocation budgetAllocate(IntSize size, int sourceBytesPerPixel, void* context);

// The same budget handed out as a table of rows, each row in heap memory of its own and of
// exactly its pixels, so that a decoder writing past a row, or stepping from row to row by a
// stride it was never given, is caught.
ImageAllocation budgetAllocateRows(IntSize size, int sourceBytesPerPixel, void* context);

// One of the two, by a bit of the input, so that both ways of writing a picture are fuzzed.
ImageAllocCallback fuzzAllocator(std::size_t inputSize);

// A path whose file holds exactly the given bytes (an in-memory file, rewritten each call).
const std::string& fuzzInputFile(const std::uint8_t* data, std::size_t size);
