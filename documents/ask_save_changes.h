// The question before a changed panorama is discarded: "Save changes to <title>?".
#pragma once

#include "documents/document_prompts.h"
#include "geometry/six_image.h"
#include "platform/message_sink.h"

// 0 to go on (nothing to save, saved, or the changes are not wanted), 1 to cancel the
// pending action. Yes runs Save As; a save that fails is reported with the file-error box and
// the question is asked again.
int askSaveChanges(SixImage& document, DocumentPrompts& prompts, MessageButtons buttons);
