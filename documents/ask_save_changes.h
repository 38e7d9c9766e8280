// The question before a changed panorama is discarded: "Save changes to <title>?".
#pragma once

#include "documents/document_prompts.h"
#include "geometry/six_image.h"
#include "platform/message_sink.h"

// Whether the pending action goes on (nothing to save, saved, or the changes are not wanted)
// or is cancelled.
enum class SaveChangesOutcome { GoOn, Cancelled };

// Yes runs Save As; a save that fails is reported with the file-error box and the question is
// asked again.
SaveChangesOutcome askSaveChanges(SixImage& document, DocumentPrompts& prompts,
                                  MessageButtons buttons);
