// A panorama for web pages: the cube's faces cut into tiles at several resolutions, each level
// half the side of the one above, down to one tile a face, with the configuration Pannellum's
// multiresolution viewer reads ("type": "multires") and a small viewer page of our own that
// needs nothing but the folder. The faces are Pannellum's f b u d l r (our Front, Back, Up,
// Down, Left, Right), each as seen from inside, top row first; tiles are
// LEVEL/FACE{row}_{column}.jpg, level 1 the smallest, as Pannellum's multires generator
// (utils/multires/generate.py) names them. Levels are filtered in linear light.
#pragma once

#include "geometry/face_images.h"
#include "geometry/parallel_tasks.h"

#include <functional>
#include <string>

struct WebPanoramaRequest {
    // The side of the largest level's faces; 0 keeps the side of Front.
    int side = 0;
    int tileSide = 512;
    unsigned threads = allThreads;
    // Told after each level of each face is written: levels done, of all (six faces' levels).
    std::function<void(int done, int total)> progress;
};

// The number of levels for faces of that side: ceil(log2(side / tile)) + 1, one fewer when
// the level below the top would already be one tile, at least 1.
int webLevelCount(int side, int tileSide);

// The side of a level's faces (level 1 the smallest): the top side halved, rounded down, once
// for each level below the top.
int webLevelSide(int side, int levelCount, int level);

// Writes the tiles, config.json and index.html into the folder (made when missing). Errors
// are ioException of the file concerned; faces missing or a side beyond 16384 are Writing
// errors of the folder with the reason.
void writeWebPanorama(const std::string& folder, const FaceImages& faces,
                      const WebPanoramaRequest& request);
