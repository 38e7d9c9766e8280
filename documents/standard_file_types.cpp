#include "documents/standard_file_types.h"

#include "codecs/bmp_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/png_codec.h"
#include "codecs/quake_face.h"
#include "codecs/tga_codec.h"

namespace {

using Layout = PanoramaLayout;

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
    FileTypeTable table;
    for (const FileType& row : rows) {
        table.registerType(row);
    }
    return table;
}

} // namespace

const FileTypeTable& standardFileTypes() {
    static const FileTypeTable table = buildTable();
    return table;
}
