// The Open command's dialog and the template mode of the New Panorama dialog: the user picks
// a file and a type, and the panorama is read into the document.
#pragma once

#include "documents/document_prompts.h"
#include "geometry/six_image.h"

enum class OpenOutcome { Opened, Cancelled };

// Whether a panorama was read or the user cancelled; read failures are thrown as ioException. A
// name that does not fit the chosen type but fits another opens as that type. In normal mode the
// dialog starts in "LastFolder" with "LastType" selected and, after a successful read, stores both,
// names the document after the file and gives it the paired save type, so that Save writes back to
// the same files. In template mode it starts in "TemplatePath" with "VRML Background, PNG"
// selected, touches no setting and leaves the document untitled and without a file name.
OpenOutcome openDialog(SixImage& document, DocumentPrompts& prompts, bool templateMode);
