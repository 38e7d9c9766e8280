#include "documents/standard_file_types.h"

#include "codecs/bmp_codec.h"
#include "codecs/exr_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/png_codec.h"
#include "codecs/quake_face.h"
#include "codecs/radiance_codec.h"
#include "codecs/tga_codec.h"
#include "documents/cube_conventions.h"

#include <cassert>
#include <string>
#include <utility>

namespace {

using Layout = PanoramaLayout;

// The row form of each writer of the table, which writes the same bytes.
ImageRowsWriteFn rowsFormOf(ImageWriteFn writer) {
    const std::pair<ImageWriteFn, ImageRowsWriteFn> forms[] = {
        {writeBmpFile, writeBmpRows},         {writeTgaFile, writeTgaRows},
        {writePngFile, writePngRows},         {writeJpegFile, writeJpegRows},
        {writeQuakeFace, writeQuakeFaceRows},
    };
    for (const auto& [block, rows] : forms) {
        if (block == writer) {
            return rows;
        }
    }
    return nullptr;
}

FileTypeTable buildTable() {
    // id, description, open pattern, save pattern, picture extension, reader, writer,
    // options dialog, layout; in this order, which fixes every index.
    const FileType rows[] = {
        {"3ds-tga", "3DStudio, Targa", "*_FR.tga", "*_FR.tga", "", readTgaFile, writeTgaFile, "",
         Layout::ThreeDStudioFaces},
        {"quake2-tga", "QuakeII, Targa", "*ft.tga", "*ft.tga", "", readTgaFile, writeTgaFile, "",
         Layout::QuakeFaces},
        {"quake2-tga-pcx", "QuakeII, Targa & PCX", "*ft.pcx;*ft.tga", "*ft.pcx;*ft.tga", "",
         readQuakeFace, writeQuakeFace, "PCXOPTIONS", Layout::QuakeFaces},
        {"vrml-png", "VRML Background, PNG", "*_FR.png", "*.wrl", ".png", readPngFile, writePngFile,
         "", Layout::VrmlBackground},
        {"vrml-jpg", "VRML Background, JPEG", "*_FR.jpg", "*.wrl", ".jpg", readJpegFile,
         writeJpegFile, "", Layout::VrmlBackground},
        {"lp-background-jpg", "LivePicture Background, JPEG", "*_FR.jpg", "*.ivr", ".jpg",
         readJpegFile, writeJpegFile, "", Layout::LivePictureBackground},
        {"lp-background-bmp", "LivePicture Background, BMP", "*_FR.bmp", "*.ivr", ".bmp",
         readBmpFile, writeBmpFile, "", Layout::LivePictureBackground},
        {"lp-sphere-jpg", "LivePicture, SPHERE/CYLINDER, JPEG", "*.jpg", "*.ivr", ".jpg",
         readJpegFile, writeJpegFile, "", Layout::LivePictureSphere},
        {"lp-sphere-bmp", "LivePicture, SPHERE/CYLINDER, BMP", "*.bmp", "*.ivr", ".bmp",
         readBmpFile, writeBmpFile, "", Layout::LivePictureSphere},
        {"lp-cube-jpg", "LivePicture, CUBE, JPEG", "*.jpg", "*.ivr", ".jpg", readJpegFile,
         writeJpegFile, "", Layout::LivePictureCube},
        {"lp-cube-bmp", "LivePicture, CUBE, BMP", "*.bmp", "*.ivr", ".bmp", readBmpFile,
         writeBmpFile, "", Layout::LivePictureCube},
        {"bryce-bmp", "Bryce/QTVR, BMP", "*.bmp", "", "", readBmpFile, nullptr, "",
         Layout::BryceCylinder},
        {"qtvr-bmp", "QuickTimeVR, BMP", "*.bmp", "", "", readBmpFile, nullptr, "",
         Layout::QuickTimeVrCylinder},
    };
    // Today's engines and viewers, after the thirteen above so that their indexes stay; each
    // record's rule and its source are in cube_conventions.h. A name several rows fit equally
    // opens as the first of them ("sky.png" as an equirectangular picture).
    // Open and save patterns are one; no picture extension, no options. Without a record
    // the row is a plain equirectangular picture.
    const auto today = [](const char* id, const char* description, const char* pattern,
                          ImageReadFn reader, ImageWriteFn writer,
                          const CubeConvention* convention) {
        const Layout layout = convention == nullptr  ? Layout::Equirectangular
                              : convention->isGrid() ? Layout::ConventionGrid
                                                     : Layout::ConventionFaces;
        return FileType{id,     description, pattern, pattern, "",
                        reader, writer,      "",      layout,  convention};
    };
    const FileType todays[] = {
        today("px-png", "three.js/Babylon.js _px.._nz, PNG", "*_px.png", readPngFile, writePngFile,
              &threeJsFaces),
        today("px-jpg", "three.js/Babylon.js _px.._nz, JPEG", "*_px.jpg", readJpegFile,
              writeJpegFile, &threeJsFaces),
        today("posx-png", "OpenGL posx..negz, PNG", "*posx.png", readPngFile, writePngFile,
              &openGlFaces),
        today("posx-jpg", "OpenGL posx..negz, JPEG", "*posx.jpg", readJpegFile, writeJpegFile,
              &openGlFaces),
        today("unity-png", "Unity 6 Sided skybox, PNG", "*_Front.png", readPngFile, writePngFile,
              &unityFaces),
        today("unity-jpg", "Unity 6 Sided skybox, JPEG", "*_Front.jpg", readJpegFile, writeJpegFile,
              &unityFaces),
        today("quake3-tga", "Quake III, Targa", "*_ft.tga", readTgaFile, writeTgaFile,
              &quake3Faces),
        today("quake3-jpg", "Quake III, JPEG", "*_ft.jpg", readJpegFile, writeJpegFile,
              &quake3Faces),
        today("source-tga", "Source, Targa", "*ft.tga", readTgaFile, writeTgaFile, &sourceFaces),
        today("equirect-png", "Equirectangular, PNG", "*.png", readPngFile, writePngFile, nullptr),
        today("equirect-jpg", "Equirectangular, JPEG", "*.jpg", readJpegFile, writeJpegFile,
              nullptr),
        today("equirect-tga", "Equirectangular, Targa", "*.tga", readTgaFile, writeTgaFile,
              nullptr),
        today("equirect-bmp", "Equirectangular, BMP", "*.bmp", readBmpFile, writeBmpFile, nullptr),
        today("hcross-png", "Horizontal cross 4x3, PNG", "*.png", readPngFile, writePngFile,
              &horizontalCross),
        today("vcross-png", "Vertical cross 3x4, PNG", "*.png", readPngFile, writePngFile,
              &verticalCross),
        today("vcross-upright-png", "Vertical cross 3x4, bottom face upright, PNG", "*.png",
              readPngFile, writePngFile, &verticalCrossUpright),
        today("row-png", "Row 6x1 in GPU face order, PNG", "*.png", readPngFile, writePngFile,
              &faceRow),
        today("column-png", "Column 1x6 in GPU face order, PNG", "*.png", readPngFile, writePngFile,
              &faceColumn),
        today("godot-2x3-png", "Godot 2x3, PNG", "*.png", readPngFile, writePngFile, &godot2x3),
        today("godot-3x2-png", "Godot 3x2, PNG", "*.png", readPngFile, writePngFile, &godot3x2),
    };
    // The same layouts in float light, after all of the above: OpenEXR and Radiance pictures
    // of the whole sphere and of every grid, and the six-file sets of the engines that take
    // them (three.js's HDRCubeTextureLoader six .hdr faces; Unity's and the OpenGL samples'
    // sets in either; Cube 2's .hdr skies, laid out as Quake III's). Each has the face rules
    // of its 8-bit twin.
    struct FloatCodec {
        const char* suffix;    // of the id: "exr"
        const char* name;      // in the description
        const char* extension; // of the pictures: ".exr"
        FloatReadFn reader;
        FloatWriteFn writer;
    };
    const FloatCodec exr{"exr", "OpenEXR", ".exr", readExrFile, writeExrFile};
    const FloatCodec radiance{
        "hdr", "Radiance HDR", ".hdr", readRadianceFile,
        [](const std::string& fileName, const FloatRowSource& source, FloatSamples) {
            writeRadianceFile(fileName, source); // RGBE has one form
        }};
    struct FloatTwin {
        const char* id;          // the id before its codec suffix: "equirect"
        const char* description; // before the codec's name
        const char* tag;         // the first face file's tag of a set; "" for one picture
        const CubeConvention* convention;
        bool exr, hdr;
    };
    const FloatTwin twins[] = {
        {"equirect", "Equirectangular", "", nullptr, true, true},
        {"hcross", "Horizontal cross 4x3", "", &horizontalCross, true, true},
        {"vcross", "Vertical cross 3x4", "", &verticalCross, true, true},
        {"vcross-upright", "Vertical cross 3x4, bottom face upright", "", &verticalCrossUpright,
         true, true},
        {"row", "Row 6x1 in GPU face order", "", &faceRow, true, true},
        {"column", "Column 1x6 in GPU face order", "", &faceColumn, true, true},
        {"godot-2x3", "Godot 2x3", "", &godot2x3, true, true},
        {"godot-3x2", "Godot 3x2", "", &godot3x2, true, true},
        {"px", "three.js _px.._nz", "_px", &threeJsFaces, false, true},
        {"posx", "OpenGL posx..negz", "posx", &openGlFaces, true, true},
        {"unity", "Unity 6 Sided skybox", "_Front", &unityFaces, true, true},
        {"cube2", "Cube 2 _ft.._dn", "_ft", &quake3Faces, false, true},
    };
    std::vector<FileType> floats;
    for (const FloatTwin& twin : twins) {
        for (const FloatCodec* codec : {&exr, &radiance}) {
            if (!(codec == &exr ? twin.exr : twin.hdr)) {
                continue;
            }
            FileType row = today("", "", "", nullptr, nullptr, twin.convention);
            row.id = std::string(twin.id) + "-" + codec->suffix;
            row.description = std::string(twin.description) + ", " + codec->name;
            row.openPattern = row.savePattern = std::string("*") + twin.tag + codec->extension;
            row.floatReader = codec->reader;
            row.floatWriter = codec->writer;
            floats.push_back(row);
        }
    }
    FileTypeTable table;
    for (FileType row : rows) {
        row.rowsWriter = rowsFormOf(row.writer);
        table.registerType(row);
    }
    for (FileType row : todays) {
        row.rowsWriter = rowsFormOf(row.writer);
        table.registerType(row);
    }
    for (const FileType& row : floats) {
        [[maybe_unused]] const bool registered = table.registerType(row);
        assert(registered);
    }
    return table;
}

} // namespace

const FileTypeTable& standardFileTypes() {
    static const FileTypeTable table = buildTable();
    return table;
}
