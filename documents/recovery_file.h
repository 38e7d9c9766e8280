// The recovery of unsaved work: the faces of a modified panorama, kept with the file and type
// it belongs to in the user's state folder, so that a next start after a crash, a kill or a
// power cut can offer them back. The faces are a set of six PNG files beside a record (float
// faces six OpenEXR files of whole floats, so that no light is lost); a write replaces all of
// them together or none.
#pragma once

#include "geometry/six_image.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

class DocumentPrompts;
class PaintedSixImage;

struct RecoveryRecord {
    // The panorama's file and save type; empty and −1 for an untitled panorama.
    std::string fileName;
    int saveType = -1;
    float heading = 0.0f;
    float pitch = 0.0f;
    // When the faces were kept.
    std::time_t kept = 0;
    // The faces kept are float faces (set by writeRecovery from the faces).
    bool floatFaces = false;
};

// The folder the recovery lives in: the user's state folder.
std::filesystem::path recoveryFolder();

// Keeps the faces and the record; ioException when they cannot be written, the recovery
// kept before staying whole.
void writeRecovery(const SixImage::Faces& faces, const RecoveryRecord& record);

// The record of a recovery kept and never removed; none when there is none or it is damaged.
std::optional<RecoveryRecord> findRecovery();

// Reads the kept faces into document, named after the file they belonged to and marked
// modified, since they were never saved there; ioException when they cannot be read.
void restoreRecovery(PaintedSixImage& document, DocumentPrompts& prompts,
                     const RecoveryRecord& record);

// Removes the recovery; nothing to do without one.
void removeRecovery();
