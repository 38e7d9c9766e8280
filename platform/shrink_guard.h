// Shared mappings that another process can shrink under us: when it truncates the object,
// touching a page beyond the object's new end raises SIGBUS, which would end the program. A
// guarded mapping instead gets private zero pages over its whole range at the first such
// touch and is marked faulted, so that its owner can refuse what it was doing and repair it.
// SIGBUS anywhere else goes on to the handler that was there before.
#pragma once

#include <cstddef>

// Guards [start, start + length); −1 when no slot is free (the mapping stays unguarded).
int guardMapping(void* start, std::size_t length) noexcept;
void unguardMapping(int slot) noexcept;

// Whether a SIGBUS hit the mapping since it was guarded or the fault was last cleared.
bool mappingFaulted(int slot) noexcept;
void clearMappingFault(int slot) noexcept;
