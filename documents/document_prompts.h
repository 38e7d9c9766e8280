// Everything the document operations ask the user, supplied by their caller: the editor
// answers with its dialogs, tests and the command-line tool with scripted answers. Message
// boxes (the save question, "Could not open template") go through the message sink; the
// dialogs and the file-error box of an operation that carries on go through here.
#pragma once

#include "base/busy_cursor.h"
#include "base/io_exception.h"
#include "codecs/float_rows.h"
#include "geometry/picture_outcome.h"
#include "image/exposure.h"

#include <optional>
#include <string>
#include <vector>

// One entry of a file dialog's type list.
struct FileDialogEntry {
    std::string description;
    std::string pattern;
    // The dialog the save dialog's "Options..." button opens for this entry; empty: the
    // button is disabled while this entry is selected.
    std::string optionsDialog;
};

struct FileDialogRequest {
    std::vector<FileDialogEntry> entries;
    // The entry selected when the dialog opens.
    int selectedEntry = 0;
    // Empty: no folder is preset.
    std::string initialFolder;
    // The file the save dialog starts with (the panorama's own); empty: the dialog proposes
    // one.
    std::string initialFile;
};

struct FileDialogChoice {
    std::string fileName;
    // The entry of the type list selected when the user confirmed.
    int entry = 0;
};

// How a save writes a panorama into a file of the other pixel format, and floats.
struct SaveOptions {
    // The exposure a float panorama is shown at in 8-bit pictures (the one the user looks at).
    Exposure exposure;
    // How OpenEXR pictures store their floats.
    FloatSamples exrSamples = FloatSamples::half;
};

class DocumentPrompts {
public:
    virtual ~DocumentPrompts() = default;

    // The file-open dialog: the chosen file need not exist. None: the user cancelled.
    virtual std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest& request) = 0;

    // The file-save dialog, with the "Options..." button, read-only files refused and no
    // question before an existing file is replaced. None: the user cancelled.
    virtual std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest& request) = 0;

    // The "Vertical Field of View" dialog ("GETFOV", see FieldOfViewDialog) proposing whole
    // degrees: the accepted degrees after OK, none when it was closed otherwise.
    virtual std::optional<int> askVerticalFieldOfView(int proposedDegrees) = 0;

    // The file-error box for an error that an operation reports and then goes on from.
    virtual void showFileError(const ioException& error);

    // The wait cursor, shown while files are read or written.
    virtual void setBusy(bool busy);

    // Progress of a long read or write: done of total steps.
    virtual void progress(int done, int total);

    // Told of every picture file an open read, in the order read; nothing by default.
    virtual void pictureRead(const PictureOutcome& outcome);

    // A plain message for the user about an operation that went on (light replaced while
    // opening, a float panorama tone-mapped while saving); a message box of the module by
    // default.
    virtual void tell(const std::string& text);

    // How saves write: by default 0 stops, clipped, and OpenEXR in halves, or in 32-bit
    // floats when the setting "EXRFloat" is 1. An editor calls this and sets the exposure it
    // shows.
    virtual SaveOptions saveOptions() const;

    // The window that owns boxes and dialogs; none for the command line.
    virtual const void* owner() const;
};
