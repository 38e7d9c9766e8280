// Templates, the panoramas a new panorama can start from (kept in the "TemplatePath"
// folder), and the default panorama that start-up opens ("DefaultFile").
#pragma once

#include "documents/document_prompts.h"
#include "geometry/painted_six_image.h"

#include <memory>
#include <optional>
#include <string>

// The text of the box shown when a template cannot be opened, %s being its name.
inline constexpr const char* couldNotOpenTemplateText = "Could not open template \"%s\"";

// The file of the template of that name in the template folder ("TemplatePath"), or none
// when the name is not a bare file name (a path separator, "." or ".." could reach outside).
std::optional<std::string> templateFile(const std::string& name);

// The open type a template file is read as: the one its name fits, else the first.
int templateOpenType(const std::string& fileName);

// Reads the template of that bare file name from the template folder into a new, untitled
// document without a file name. When the name is not a bare file name, the file is missing
// or reading it fails in any way, shows "Could not open template "<name>"" and returns none.
std::unique_ptr<PaintedSixImage> openTemplateByName(DocumentPrompts& prompts,
                                                    const std::string& name);

// Puts the "DefaultFile" setting into fileName; false (with the settings store's box) when
// it is missing.
bool readDefaultFile(std::string& fileName);
