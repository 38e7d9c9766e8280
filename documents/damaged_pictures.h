// The picture files a panorama was read from that did not give their pictures whole: a face
// left white because its file could not be read, a picture its reader could not decode to
// its end. Opening tells the user which and why; saving over one of them asks first, because
// the save puts what the panorama shows (a white face) in place of what is left in the file.
#pragma once

#include "documents/document_prompts.h"
#include "geometry/six_image.h"

#include <string>
#include <vector>

// Whether the picture did not come whole from a file that is there.
bool isDamaged(const PictureOutcome& picture);

// What the user is told after opening: each damaged file and why, and the faces' sizes when
// the faces of a set differ in size; empty when there is nothing to tell.
std::string openingProblemsText(const std::vector<PictureOutcome>& pictures);

// Shows openingProblemsText of the document's pictures in a warning box, when there is
// something to tell.
void tellOpeningProblems(const SixImage& document, const DocumentPrompts& prompts);

// Asked before a save writes the files named: when some of them are files the document was
// read from damaged, whether to save over them (a question that defaults to No). True to go
// on: none is among them, or Yes.
bool mayReplaceDamaged(const SixImage& document, const std::vector<std::string>& fileNames,
                       DocumentPrompts& prompts);

// After a save wrote the files named: those that were damaged hold whole pictures now.
void forgetReplacedDamage(SixImage& document, const std::vector<std::string>& fileNames);
