// Reports the calling thread's last system error (errno) in a box captioned with the
// module path: "text:\n<system text>", or the system text alone.
#pragma once

void reportSystemError(const char* text);

// The same for an error code the caller kept.
void reportSystemError(const char* text, int errorCode);
