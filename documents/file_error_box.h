// The box that reports a failed file operation: "IO Error reading <name>" and its siblings,
// captioned with the module path.
#pragma once

#include "base/io_exception.h"

#include <string>

void showFileErrorBox(const ioException& error) noexcept;
void showFileErrorBox(const std::string& fileName, ioException::Kind kind) noexcept;
