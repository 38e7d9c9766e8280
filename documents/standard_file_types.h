// The program's table of panorama file conventions, filled once in a fixed order: first the
// thirteen rows of old, whose open and save indexes (0 to 10) are equal and whose rows 11
// and 12 (the cylinders) can only be opened; then the conventions of today's engines and
// viewers (open index 13 on, save index 11 on), each with a reader and a writer.
#pragma once

#include "documents/file_type_table.h"

const FileTypeTable& standardFileTypes();
