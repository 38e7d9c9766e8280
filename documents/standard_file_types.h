// The program's table of panorama file conventions, filled once with its thirteen rows in
// their fixed order: the open and save indexes of rows 0 to 10 are equal, rows 11 and 12
// (the cylinders) can only be opened.
#pragma once

#include "documents/file_type_table.h"

const FileTypeTable& standardFileTypes();
