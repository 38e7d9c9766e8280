// Save and Save As: writing the document under its name, or asking for a name and a type
// first. Both say whether the panorama was written or the user cancelled a dialog or declined
// to save over files the panorama was read from damaged; write failures are thrown as
// ioException.
#pragma once

#include "documents/document_prompts.h"
#include "geometry/six_image.h"

enum class SaveOutcome { Saved, Cancelled };

// Writes the document under its name and type, or turns into saveAs when it has neither.
SaveOutcome save(SixImage& document, DocumentPrompts& prompts);

// Asks for a file name and a save type, starting in the "LastFolder" setting with the
// document's type (else "LastType") selected, and saves there. A name that does not fit the
// chosen type but fits exactly one other save type best is saved as that type. Once the save
// succeeded, stores the folder and the type in "LastFolder" and "LastType".
SaveOutcome saveAs(SixImage& document, DocumentPrompts& prompts);

// Saves the document as fileName in the save type saveIndex, asking nothing but whether to save
// over damaged files it was read from, and remembering no dialog place (the command line's
// conversions and scripts); a name the document cannot hold fails as a writing error of that
// name.
SaveOutcome saveAsType(SixImage& document, DocumentPrompts& prompts, const std::string& fileName,
                       int saveIndex);
