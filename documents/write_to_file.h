// Writing the document's cube in the convention of its save type, under its file name.
#pragma once

#include "documents/document_prompts.h"
#include "geometry/six_image.h"

// Writes every file of the panorama for the document's fileName and saveType; then the title
// becomes the stem's file title and modified is cleared. Pictures replace what was there; a scene
// file is written only when no file of its name exists (a folder or a pipe of that name is an
// Opening error). Every file is written completely before the first replaces its target
// (ReplacingFileSet). A PaintedSixImage first applies any pending paint. A writer's ioException
// passes on, leaving every target as it was and the document's modified flag and title unchanged; a
// document without faces or save type fails as a writing error of its file name. Saving over a
// file the panorama was read from damaged asks first (mayReplaceDamaged): false, with nothing
// written, when the user declines. A float panorama saved as 8-bit pictures is shown in them at
// the prompts' exposure (saveOptions) and the prompts tell the user so once it is saved; an
// 8-bit panorama saved as float pictures is written as the linear light its bytes show.
bool writeToFile(SixImage& document, DocumentPrompts& prompts);
