// The small scene files that show a saved panorama as a backdrop: a VRML 2.0 Background
// node (".wrl", or ".ivr" for LivePicture backgrounds) and a VRML 2.0 file using the
// LivePicture "Vista" prototype (".ivr" beside a sphere or a cube strip). Lines end in CR LF
// and are indented with tabs; the pictures are named relative to the scene's folder.
#pragma once

#include <string>

// Creates or replaces sceneFileName with the Background node whose six urls are the stem's
// last component + face tag + pictureExtension. ioException Opening when the file cannot
// be created, Writing when writing or closing fails.
void writeBackgroundScene(const std::string& sceneFileName, const std::string& stem,
                          const std::string& pictureExtension);

// Creates or replaces sceneFileName with the Vista scene of type "SPHERE" or "CUBE" on the
// picture stem's last component + pictureExtension; failures as for writeBackgroundScene.
void writeVistaScene(const std::string& sceneFileName, const std::string& stem,
                     const std::string& pictureExtension, const std::string& type);
