// Reports a failure in a box captioned with the module path: "text:\n<cause>", or the text
// alone when there is no cause to tell. The cause is the system's text for an error number,
// or one the caller names where no system call failed.
#pragma once

#include <string>

// The calling thread's last system error (errno).
void reportSystemError(const char* text);

// The same for an error code the caller kept. Code 0 is no error ("Success" would say the
// opposite of the box): the text is shown alone.
void reportSystemError(const char* text, int errorCode);

// The same with the cause in words, for a failure that no error number describes.
void reportFailure(const char* text, const std::string& cause);

// The text such a box shows, cut to its room, for a caller that adds advice below it.
std::string failureText(const char* text, const std::string& cause);
