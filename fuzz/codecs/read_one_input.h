// What every codec reader's fuzz target does with an input: the silent sink, the readers'
// memory limit of a fuzz run, and an ioException taken as the expected end of a bad input.
// Anything else (a crash, an overrun, a leak, another exception) is a finding.
#pragma once

#include "base/io_exception.h"
#include "codecs/reader_memory.h"
#include "fuzz_support.h"

template <typename Read>
int readOneInput(Read read) {
    prepareFuzzRun();
    const ReaderMemoryLimit memory(fuzzReaderMemory);
    try {
        read();
    } catch (const ioException&) {
    }
    return 0;
}
