// The conventions of today's engines and viewers, one record each. Beside each record stands
// where its rule comes from. Every record is expressed in our cube (Front looks along −z,
// Right along +x, Up along +y; rows counted from the bottom).
//
// The GPU cube map, which most of them store, is defined by OpenGL's face selection table
// (its section "Cube Map Texture Selection", the same table as Direct3D's):
// the face of the major axis, with s = sc/|ma| and t = tc/|ma| and the first row of a file at
// t = −1. Seen from inside as Unity, Babylon.js and Direct3D see it (left-handed, +Z ahead,
// +X to the right, +Y up), every face is upright and unmirrored; so +Z is our Front, +X our
// Right, +Y our Up, and each face is stored as we hold it, only in another order or place.
// three.js samples the same map with x negated: its default camera (looking along −z) sees
// −Z, the sky turned half round but not mirrored. Godot samples with EYEDIR as it stands;
// its cube-map notes say to negate a component of EYEDIR for maps from other engines:
// negate z and its forward (−z) sees +Z, our Front.
#pragma once

#include "documents/cube_convention.h"

// Six files _px _nx _py _ny _pz _nz: three.js CubeTextureLoader and Babylon.js CubeTexture
// (its default extensions), in GPU face order +X −X +Y −Y +Z −Z.
extern const CubeConvention threeJsFaces;

// Six files posx negx posy negy posz negz, as the cube-map examples of OpenGL tutorials and
// sample collections name the GPU faces.
extern const CubeConvention openGlFaces;

// Unity's "Skybox/6 Sided" material: the slots _FrontTex "Front [+Z]", _BackTex "Back [-Z]",
// _LeftTex "Left [+X]", _RightTex "Right [-X]", _UpTex "Up [+Y]", _DownTex "Down [-Y]" (the
// labels of Unity's built-in shader source). Unity is left-handed, +Z ahead and +X to the
// right, so the slot named Left holds our Right face; the faces are upright as the cube map.
extern const CubeConvention unityFaces;

// Quake III Arena skies, "skyParms env/name": the renderer loads name_rt, _bk, _lf, _ft, _up,
// _dn (the suffix list of ParseSkyParms in tr_shader.c) in TGA or JPEG, and draws face axis i
// with texture sky_texorder[i] = {0, 2, 1, 3, 4, 5} at the directions of st_to_vec (tr_sky.c,
// inherited from Quake and Quake II). In Quake's axes (x ahead, y left, z up) rt looks along
// +x, lf −x, bk +y, ft −y; with bk as our Front (as the QuakeII sets of the table have it)
// the four sides are upright, up is our Up turned a quarter clockwise and dn our Down a
// quarter counter-clockwise (texture t = 1 − t, the first row at the top).
extern const CubeConvention quake3Faces;
// Cube 2 (Sauerbraten) skies are sets of the same names, name_ft _bk _lf _rt _up _dn: loadsky
// (rendersky.cpp) takes the sides of its cubemapsides table (lf −X, rt +X, ft −Y, bk +Y, dn
// −Z, up +Z in its z-up world, where yaw 0 looks along +Y), and draw_envbox puts each on its
// side of the box with the file's first row at the top. Ahead is bk; the four sides are
// upright, up is turned a quarter clockwise and dn a quarter counter-clockwise: Quake III's
// record, which the Cube 2 rows use.

// Source (and GoldSrc) skies: materials skybox/<name>rt, lf, ft, bk, up, dn, the tag right
// after the name (Valve Developer Community, "Skybox (2D)"). The sky drawing comes from the
// same Quake lineage, so the faces lie as in Quake III: bk our Front, up and dn turned.
extern const CubeConvention sourceFaces;

// One picture 4 × 3 faces, the horizontal cross of cube-map tools (Direct3D's texture tool,
// CubeMapGen, Unity's importer "Horizontal Cross"): +Y above +Z; −X, +Z, +X, −Z in the middle
// row; −Y below +Z.
extern const CubeConvention horizontalCross;

// One picture 3 × 4 faces, the vertical cross: +Y; −X +Z +X; −Y; −Z at the bottom turned
// half round, as folded on under −Y (Unity's importer "Vertical Cross", CubeMapGen).
extern const CubeConvention verticalCross;

// The vertical cross with −Z at the bottom upright, as some paint templates draw it.
extern const CubeConvention verticalCrossUpright;

// One row of six faces and one column of six faces in GPU order +X −X +Y −Y +Z −Z (Unity's
// importer "Row" and "Column"; Godot's 6×1 and 1×6 arrangements).
extern const CubeConvention faceRow;
extern const CubeConvention faceColumn;

// Godot's cube-map import arrangements 2×3 (two faces wide, its default) and 3×2, filled
// row by row in its documented order X+, X−, Y+, Y−, Z+, Z− (Godot class Cubemap).
extern const CubeConvention godot2x3;
extern const CubeConvention godot3x2;
