// How a cube panorama is laid out in files: six tagged face pictures, one spherical
// picture, one strip of faces or one cylindrical picture, with or without a scene file.
#pragma once

enum class PanoramaLayout {
    VrmlBackground = 0,        // six faces with faceTags; stem + ".wrl"
    LivePictureBackground = 1, // the same faces; stem + ".ivr" holding the Background text
    LivePictureSphere = 2,     // one spherical picture 4s × 2s; stem + ".ivr" of type "SPHERE"
    LivePictureCube = 3,       // one strip s × 6s in stripOrder; stem + ".ivr" of type "CUBE"
    ThreeDStudioFaces = 4,     // six faces with faceTags, front and back exchanged
    QuakeFaces = 5,            // six faces with quakeFaceTags, exchanged, caps turned
    BryceCylinder = 6,         // one cylindrical picture, 60° high unless told otherwise
    QuickTimeVrCylinder = 7,   // one 360° cylindrical picture, 360° × height / width high
    ConventionFaces = 8,       // six tagged face files as the row's CubeConvention places them
    ConventionGrid = 9,        // one picture of a grid of faces as its CubeConvention places them
    Equirectangular = 10,      // one spherical picture twice as wide as high, no scene file
};

// The layouts that keep each face in a file of its own.
constexpr bool hasSixFaceFiles(PanoramaLayout layout) {
    return layout == PanoramaLayout::VrmlBackground ||
           layout == PanoramaLayout::LivePictureBackground ||
           layout == PanoramaLayout::ThreeDStudioFaces || layout == PanoramaLayout::QuakeFaces;
}

// The layouts that put a scene file beside their pictures.
constexpr bool hasSceneFile(PanoramaLayout layout) {
    return layout == PanoramaLayout::VrmlBackground ||
           layout == PanoramaLayout::LivePictureBackground ||
           layout == PanoramaLayout::LivePictureSphere || layout == PanoramaLayout::LivePictureCube;
}
