// Ending a picture write: the temporary file beside the target is put in place, and a
// failure is reported as the writers' ioException.
#pragma once

#include "platform/replacing_file.h"

#include <string>

// Commits the file: data that could not be written gives Writing; a failed sync, close or
// rename gives Closing. On failure the target is left as it was.
void commitPictureFile(ReplacingFile& file, const std::string& fileName);
