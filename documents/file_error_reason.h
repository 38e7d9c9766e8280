// Why a file operation failed, as far as the file as it is now tells: the lines the
// file-error box shows below its text. The readers and writers report only the file and the
// kind of work; the reason is found by looking at the file, its first bytes and its folder.
#pragma once

#include "base/io_exception.h"

#include <string>

// "not a PNG file", "ends early", "permission denied", "no space left" and the like; empty
// when nothing is found.
std::string fileErrorReason(const std::string& fileName, ioException::Kind kind);

// One line for each real file the error is about, "<file>: <reason>": the error's file, or
// for the name pattern of a set of faces ("sky_*.png") each file of the folder it matches.
// Empty when nothing is found, or when the error carries its own reason.
std::string fileErrorDetail(const ioException& error);
