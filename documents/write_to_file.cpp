#include "documents/write_to_file.h"

#include "base/io_exception.h"
#include "codecs/exr_codec.h"
#include "documents/convention_pictures.h"
#include "documents/damaged_pictures.h"
#include "documents/face_format_change.h"
#include "documents/face_tags.h"
#include "documents/file_names.h"
#include "documents/float_picture_rows.h"
#include "documents/pending_paint.h"
#include "documents/save_plan.h"
#include "documents/scene_files.h"
#include "documents/standard_file_types.h"
#include "face_store/face_rows.h"
#include "geometry/face_pictures.h"
#include "geometry/sphere_conversion.h"
#include "image/raw_image.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

#include <algorithm>
#include <memory>
#include <numbers>

namespace {

using Faces = SixImage::Faces;

FaceImages readersOf(const Faces& faces) {
    FaceImages readers;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        readers[i] = FaceReader(faces[i]);
    }
    return readers;
}

void writePicture(const FileType& type, const std::string& fileName, const BGRImage& picture) {
    type.writer(existingOrGiven(fileName), picture.size(), picture.stride, 3, picture.pixels);
}

// Writes a face as it is: straight from the rows of its tiles where the writer takes rows,
// else through a picture of it.
void writeFace(const FileType& type, const std::string& fileName, const TiledFace& face) {
    if (type.rowsWriter == nullptr) {
        writePicture(type, fileName, *pictureOfFace(face));
        return;
    }
    const FaceReader rows(face);
    type.rowsWriter(existingOrGiven(fileName), face.size(), rows.rows(), 3);
}

// Writes a face turned a quarter turn; a face that is not square is stretched into a square
// first.
void writeTurnedFace(const FileType& type, const std::string& fileName, const TiledFace& face,
                     bool counterClockwise) {
    std::unique_ptr<RawImage> picture = pictureOfFace(face);
    if (face.size().width != face.size().height) {
        const int side = std::max(face.size().width, face.size().height);
        auto square = std::make_unique<RawImage>(IntSize{side, side});
        square->copyRect(*picture, {0, 0}, picture->size(), {0, 0}, square->size());
        picture = std::move(square);
    }
    picture->rotateQuarter(counterClockwise);
    writePicture(type, fileName, *picture);
}

void writeScene(const FileType& type, const SavePlan& plan, const std::string& sceneName) {
    const std::string existing = existingOrGiven(sceneName);
    // A folder or a pipe of the scene's name is no scene file, and cannot be replaced by one.
    if (pathKind(existing) == PathKind::Other) {
        throw ioException(sceneName, ioException::Opening);
    }
    if (canOpenForReading(existing)) {
        return;
    }
    switch (type.layout) {
    case PanoramaLayout::LivePictureSphere:
        writeVistaScene(sceneName, plan.stem, plan.pictureExtension, "SPHERE");
        break;
    case PanoramaLayout::LivePictureCube:
        writeVistaScene(sceneName, plan.stem, plan.pictureExtension, "CUBE");
        break;
    default:
        writeBackgroundScene(sceneName, plan.stem, plan.pictureExtension);
        break;
    }
}

// A face of a convention's six files: written as it is when it is square at the common
// side and stored unturned, else through a square picture placed as the record says.
void writePlacedFace(const FileType& type, const PlannedFile& file, const TiledFace& face) {
    const int side = file.size.width;
    const FacePlacement& placement = file.placement;
    const bool unturned = placement.quarterTurns % 4 == 0 && !placement.mirrored;
    if (unturned && face.size() == IntSize{side, side}) {
        writeFace(type, file.fileName, face);
        return;
    }
    const std::unique_ptr<RawImage> picture = pictureOfFace(face);
    std::unique_ptr<RawImage> square;
    const BGRImage& source = squareFace(*picture, side, square);
    if (unturned) {
        writePicture(type, file.fileName, source);
        return;
    }
    RawImage stored({side, side});
    storeFace(placement, side, source, {0, 0}, stored, {0, 0});
    writePicture(type, file.fileName, stored);
}

// A convention's grid picture, the faces squared to one side first.
void writeGrid(const FileType& type, const PlannedFile& file, const Faces& faces) {
    const int side = file.size.width / type.convention->columns;
    std::array<std::unique_ptr<RawImage>, cubeFaceCount> pictures, squares;
    FacePictures placed{};
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        pictures[i] = pictureOfFace(faces[i]);
        placed[i] = &squareFace(*pictures[i], side, squares[i]);
    }
    RawImage grid(file.size);
    gridFromFaces(*type.convention, placed, grid);
    writePicture(type, file.fileName, grid);
}

// ---- Pictures of float light: the faces, grids and spheres of the float records ----------

// The pixels of float faces with a channel brighter than limit.
std::uint64_t pixelsBeyond(const Faces& faces, float limit) {
    std::uint64_t count = 0;
    for (const TiledFace& face : faces) {
        const FaceReader rows(face);
        for (int y = 0; y < rows.height(); ++y) {
            const auto* rgb = reinterpret_cast<const float*>(rows.row(y));
            for (int x = 0; x < rows.width(); ++x, rgb += 3) {
                count += std::max({rgb[0], rgb[1], rgb[2]}) > limit ? 1 : 0;
            }
        }
    }
    return count;
}

std::string beyondHalvesMessage(const std::string& fileName, std::uint64_t count) {
    return fileName + " holds half floats: light brighter than 65504, the most a half holds, " +
           "was written as 65504 (" + std::to_string(count) + (count == 1 ? " pixel" : " pixels") +
           " of the panorama's faces). Save the OpenEXR pictures as 32-bit floats to keep it.";
}

void writeFloatPicture(const FileType& type, const std::string& fileName, const FloatImage& picture,
                       FloatSamples samples) {
    type.floatWriter(existingOrGiven(fileName), FloatImageSource(picture), samples);
}

// A float face at the common side, square: the face itself or a copy stretched to it.
FloatImage squareFloatPicture(const TiledFace& face, int side) {
    FloatImage picture = floatPictureOfFace(face);
    if (picture.size() == IntSize{side, side}) {
        return picture;
    }
    return squareFloatFace(picture, side);
}

void writeFloatFile(const FileType& type, const PlannedFile& file, const Faces& faces,
                    FloatSamples samples) {
    switch (file.content) {
    case PlannedFile::Content::PlacedFace: {
        const TiledFace& face = faces[std::size_t(file.face)];
        const int side = file.size.width;
        const FacePlacement& placement = file.placement;
        const bool unturned = placement.quarterTurns % 4 == 0 && !placement.mirrored;
        if (unturned && face.size() == IntSize{side, side}) {
            type.floatWriter(existingOrGiven(file.fileName), FloatFaceSource(face), samples);
            return;
        }
        const FloatImage source = squareFloatPicture(face, side);
        if (unturned) {
            writeFloatPicture(type, file.fileName, source, samples);
            return;
        }
        FloatImage stored({side, side});
        storeFace(placement, side, source, {0, 0}, stored, {0, 0});
        writeFloatPicture(type, file.fileName, stored, samples);
        return;
    }
    case PlannedFile::Content::Grid: {
        const int side = file.size.width / type.convention->columns;
        std::array<FloatImage, cubeFaceCount> squares;
        FloatFacePictures placed{};
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            squares[i] = squareFloatPicture(faces[i], side);
            placed[i] = &squares[i];
        }
        FloatImage grid(file.size);
        gridFromFaces(*type.convention, placed, grid);
        writeFloatPicture(type, file.fileName, grid, samples);
        return;
    }
    default: {
        FloatImage sphere(file.size);
        cubeToSphere(readersOf(faces), sphere, -std::numbers::pi / 2, std::numbers::pi / 2);
        writeFloatPicture(type, file.fileName, sphere, samples);
        return;
    }
    }
}

} // namespace

bool writeToFile(SixImage& document, DocumentPrompts& prompts) {
    applyPendingPaint(document);
    const FileTypeTable& table = standardFileTypes();
    if (!document.hasFaces() || !table.isSaveIndex(document.saveType())) {
        throw ioException(document.fileName(), ioException::Writing);
    }
    const FileType& type = table.saveType(document.saveType());
    // The faces in the format of the file's pictures: float light shown in 8 bits at the
    // exposure the user looks at, or 8-bit faces as the light they show.
    const SaveOptions options = prompts.saveOptions();
    const bool floatFile = type.floatWriter != nullptr;
    const bool toneMapped = !floatFile && document.highDynamicRange();
    const Faces faces = toneMapped ? facesShownAt(document.faces(), options.exposure)
                        : floatFile && !document.highDynamicRange()
                            ? facesInLinearLight(document.faces())
                            : document.faces();
    // OpenEXR's halves hold light up to the largest half; brighter light is written as it.
    const std::uint64_t beyondHalves =
        floatFile && type.floatWriter == writeExrFile && options.exrSamples == FloatSamples::half
            ? pixelsBeyond(faces, largestFiniteHalf)
            : 0;
    const SavePlan plan = planSave(document.fileName(), document.saveType(), faceSizesOf(faces));
    // The pictures written replace their files; a scene file that is there is kept.
    std::vector<std::string> replaced;
    for (const PlannedFile& file : plan.files) {
        if (file.content != PlannedFile::Content::Scene) {
            replaced.push_back(file.fileName);
        }
    }
    if (!mayReplaceDamaged(document, replaced, prompts)) {
        return false;
    }
    const int total = int(plan.files.size());
    int done = 0;
    // Every file of the set is complete before the first replaces its target; a failure on
    // the way leaves all the targets as they were.
    ReplacingFileSet files;
    for (const PlannedFile& file : plan.files) {
        if (floatFile) {
            writeFloatFile(type, file, faces, options.exrSamples);
            prompts.progress(++done, total);
            continue;
        }
        switch (file.content) {
        case PlannedFile::Content::Face: {
            const TiledFace& face = faces[std::size_t(file.face)];
            if (file.turnedCounterClockwise) {
                writeTurnedFace(type, file.fileName, face, *file.turnedCounterClockwise);
            } else {
                writeFace(type, file.fileName, face);
            }
            break;
        }
        case PlannedFile::Content::Sphere: {
            RawImage sphere(file.size);
            cubeToSphere(readersOf(faces), sphere, -std::numbers::pi / 2, std::numbers::pi / 2);
            writePicture(type, file.fileName, sphere);
            break;
        }
        case PlannedFile::Content::Strip: {
            RawImage strip(file.size);
            const IntSize size{file.size.width, file.size.height / 6};
            for (std::size_t i = 0; i < cubeFaceCount; ++i) {
                const auto face = pictureOfFace(faces[std::size_t(stripOrder[i])]);
                strip.copyRect(*face, {0, 0}, face->size(), {0, int(i) * size.height}, size);
            }
            writePicture(type, file.fileName, strip);
            break;
        }
        case PlannedFile::Content::Scene:
            writeScene(type, plan, file.fileName);
            break;
        case PlannedFile::Content::PlacedFace:
            writePlacedFace(type, file, faces[std::size_t(file.face)]);
            break;
        case PlannedFile::Content::Grid:
            writeGrid(type, file, faces);
            break;
        }
        prompts.progress(++done, total);
    }
    if (!files.commit()) {
        throw ioException(files.failedTarget(), ioException::Closing);
    }
    const std::string title = fileTitle(plan.stem);
    document.setTitle(title.empty() ? std::nullopt : std::optional<std::string>(title));
    document.setModified(false);
    forgetReplacedDamage(document, replaced);
    if (beyondHalves > 0) {
        prompts.tell(beyondHalvesMessage(document.fileName(), beyondHalves));
    }
    if (toneMapped) {
        prompts.tell(toneMappedMessage(document.fileName(), options.exposure));
    }
    return true;
}
