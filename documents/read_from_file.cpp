#include "documents/read_from_file.h"

#include "base/angles.h"
#include "base/io_exception.h"
#include "codecs/incomplete_decode.h"
#include "codecs/reader_memory.h"
#include "documents/convention_pictures.h"
#include "documents/face_tags.h"
#include "documents/file_names.h"
#include "documents/float_picture_rows.h"
#include "documents/standard_file_types.h"
#include "face_store/face_rows.h"
#include "geometry/cylinder_conversion.h"
#include "geometry/face_pictures.h"
#include "geometry/sphere_conversion.h"
#include "image/raw_image.h"
#include "platform/regular_file.h"
#include "platform/replacement_journal.h"

#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>

namespace {

using Faces = SixImage::Faces;
// The pictures of the faces as the codecs read them, indexed like the faces.
using Pictures = std::array<std::unique_ptr<RawImage>, cubeFaceCount>;

// Where a face decoder puts the face it reads: a new face, which the decoder writes row by
// row through its tiles' row table, so that the picture is never held in a block beside it.
struct FaceSlot {
    TiledFace* face;
    std::optional<FaceWriter> rows;
};

ImageAllocation allocateFace(IntSize size, int /*sourceBytesPerPixel*/, void* context) {
    auto& slot = *static_cast<FaceSlot*>(context);
    slot.rows.reset();
    *slot.face = TiledFace(size, PixelFormat::bgr8, {});
    slot.rows.emplace(*slot.face);
    ImageAllocation allocation;
    allocation.bytesPerPixel = 3;
    if (slot.rows->empty()) {
        // A picture without pixels gets a block of no bytes at the usual stride, as every
        // reader takes it; it is refused as a face afterwards, with its size.
        static std::uint8_t none = 0;
        allocation.pixels = &none;
        allocation.stride = BGRImage::strideFor(size.width);
        return allocation;
    }
    allocation.rows = slot.rows->rows();
    return allocation;
}

// The pictures become the document's faces, each let go once its face is made.
void installFaces(SixImage& document, Pictures pictures) {
    Faces faces;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        faces[i] = faceOfPicture(*pictures[i]);
        pictures[i].reset();
    }
    document.replaceFaces(std::move(faces));
}

// A face turned a quarter turn; a face that is not square is first stretched to a square of
// its larger side, which the memory must hold (a strip of 32767 x 1 would ask for gigabytes).
// The turn is made on a picture of the face.
void turnFace(TiledFace& face, bool counterClockwise, const std::string& fileName) {
    std::unique_ptr<RawImage> picture = pictureOfFace(face);
    face = TiledFace();
    if (picture->width != picture->height) {
        const int side = std::max(picture->width, picture->height);
        checkReaderMemory(fileName, pictureBytes({side, side}));
        auto square = std::make_unique<RawImage>(IntSize{side, side});
        square->copyRect(*picture, {0, 0}, picture->size(), {0, 0}, square->size());
        picture = std::move(square);
    }
    picture->rotateQuarter(counterClockwise);
    face = faceOfPicture(*picture);
}

// A blank face: every pixel white (1.0 in float light).
TiledFace whiteFace(IntSize size, PixelFormat format = PixelFormat::bgr8) {
    if (format == PixelFormat::rgbFloat32) {
        const std::array<float, 3> white = {1.0f, 1.0f, 1.0f};
        std::array<std::uint8_t, sizeof white> bytes{};
        std::memcpy(bytes.data(), white.data(), sizeof white);
        return TiledFace(size, format, bytes);
    }
    return TiledFace(size, PixelFormat::bgr8, std::array<std::uint8_t, 3>{255, 255, 255});
}

// Tells the prompts what became of each picture file read, and keeps it for the document.
struct PictureLog {
    DocumentPrompts& prompts;
    std::vector<PictureOutcome> pictures;

    void told(const PictureOutcome& outcome) {
        prompts.pictureRead(outcome);
        pictures.push_back(outcome);
    }
};

std::string sizeText(IntSize size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// A face picture that was read yet holds no pixels cannot be a face of the cube.
void refuseEmptyFace(const std::string& fileName, IntSize size) {
    if (size.width <= 0 || size.height <= 0) {
        throw ioException(fileName, ioException::Reading,
                          "the face is " + sizeText(size) + ", a picture without pixels");
    }
}

// Runs the type's reader on outcome.fileName and notes in the outcome whether the reader
// could decode the picture to its end; the reader's ioException passes on.
void readWatched(const FileType& type, PictureOutcome& outcome, ImageAllocCallback allocate,
                 void* context) {
    const IncompleteDecodeWatch watch;
    type.reader(outcome.fileName, allocate, context);
    if (watch.seen()) {
        outcome.kind = PictureOutcome::Kind::Incomplete;
        outcome.text = watch.text();
    }
}

// A face file that could not be read, or is not there: its face is left blank.
void noteUnreadable(PictureOutcome& outcome, const ioException& error) {
    outcome.kind = pathKind(outcome.fileName) == PathKind::Missing
                       ? PictureOutcome::Kind::Missing
                       : PictureOutcome::Kind::Unreadable;
    outcome.text = error.what();
}

void readSixFaces(SixImage& document, PictureLog& log, const FileType& type,
                  const std::string& stem, const std::string& extension) {
    const bool quake = type.layout == PanoramaLayout::QuakeFaces;
    const auto& tags = quake ? quakeFaceTags : faceTags;
    Faces faces;
    std::optional<IntSize> lastRead;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        FaceSlot slot{&faces[i], std::nullopt};
        PictureOutcome outcome;
        outcome.fileName = existingOrGiven(stem + tags[i] + extension);
        outcome.face = int(i);
        bool read = true;
        try {
            readWatched(type, outcome, allocateFace, &slot);
            slot.rows.reset();
        } catch (const ioException& error) {
            // A face that is missing or unreadable is left blank.
            slot.rows.reset();
            faces[i] = TiledFace();
            noteUnreadable(outcome, error);
            read = false;
        }
        if (read) {
            refuseEmptyFace(outcome.fileName, faces[i].size());
            lastRead = faces[i].size();
            outcome.size = faces[i].size();
        }
        log.told(outcome);
        log.prompts.progress(int(i) + 1, int(cubeFaceCount));
    }
    if (!lastRead) {
        throw ioException(stem + "_*" + extension, ioException::Reading);
    }
    for (TiledFace& face : faces) {
        if (face.empty()) {
            face = whiteFace(*lastRead);
        }
    }
    if (type.layout == PanoramaLayout::ThreeDStudioFaces || quake) {
        std::swap(faces[faceIndex(CubeFace::Front)], faces[faceIndex(CubeFace::Back)]);
    }
    if (quake) {
        turnFace(faces[faceIndex(CubeFace::Up)], true, stem + tags[4] + extension);
        turnFace(faces[faceIndex(CubeFace::Down)], false, stem + tags[5] + extension);
    }
    document.replaceFaces(std::move(faces));
}

std::unique_ptr<RawImage> readPicture(PictureLog& log, const FileType& type,
                                      const std::string& fileName) {
    auto picture = RawImage::empty();
    PictureOutcome outcome;
    outcome.fileName = existingOrGiven(fileName);
    readWatched(type, outcome, RawImage::allocate, picture.get());
    outcome.size = picture->size();
    log.told(outcome);
    // A reader that declined the picture (after telling the user why) leaves it empty.
    if (picture->pixels == nullptr || picture->width <= 0 || picture->height <= 0) {
        throw ioException(fileName, ioException::Reading);
    }
    return picture;
}

// Six blank faces of one size.
Faces blankFaces(IntSize size) {
    Faces faces;
    for (TiledFace& face : faces) {
        face = whiteFace(size);
    }
    return faces;
}

// Six blank pictures of one size, for faces filled from pictures.
Pictures blankPictures(IntSize size) {
    Pictures pictures;
    for (auto& picture : pictures) {
        picture = whitePicture(size);
    }
    return pictures;
}

// The face size of a sphere or cylinder: a quarter of its width; a picture too narrow to
// give a face of one pixel cannot be read as a panorama, nor one whose six faces the memory
// cannot hold (a picture of 32767 x 1 asks for faces of 8191 x 8191).
IntSize quarterWidthFaceSize(const RawImage& picture, const std::string& fileName) {
    const int side = faceSideForFlatPicture(picture.size());
    if (side <= 0) {
        throw ioException(fileName, ioException::Reading);
    }
    checkReaderMemory(fileName, cubeFaceCount * pictureBytes({side, side}));
    return {side, side};
}

// The picture's rows span ±π × height / width, so that a pixel spans the same angle both
// ways: ±90° for a picture twice as wide as high.
void readSphere(SixImage& document, const RawImage& picture, const std::string& fileName) {
    document.replaceFaces(blankFaces(quarterWidthFaceSize(picture, fileName)));
    const double limit = sphereLatitudeLimit(picture.size());
    sphereToCube(document, picture, -limit, limit);
}

void readStrip(SixImage& document, const RawImage& picture, const std::string& fileName) {
    const IntSize size{picture.width, picture.height / 6};
    if (size.height <= 0) {
        throw ioException(fileName, ioException::Reading);
    }
    // Each band of rows of the strip becomes the rows of its face.
    Faces faces;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        TiledFace& face = faces[std::size_t(stripOrder[i])];
        face = TiledFace(size, PixelFormat::bgr8, {});
        const FaceWriter rows(face);
        for (int y = 0; y < size.height; ++y) {
            std::memcpy(rows.row(y), picture.row(int(i) * size.height + y), face.rowBytes());
        }
    }
    document.replaceFaces(std::move(faces));
}

// Reads one face file of a set into a new face; throws the reader's ioException.
using FaceFileReader = std::function<void(PictureOutcome& outcome, TiledFace& face)>;

// The 8-bit reader of the type, straight into the face's tiles.
FaceFileReader byteFaceReader(const FileType& type) {
    return [&type](PictureOutcome& outcome, TiledFace& face) {
        // The face's rows are let go with the slot, before anybody uses the face.
        FaceSlot slot{&face, std::nullopt};
        readWatched(type, outcome, allocateFace, &slot);
    };
}

// Tells the user of light in a file that was not a number or infinite, and was replaced.
void tellReplaced(DocumentPrompts& prompts, const std::string& fileName, std::uint64_t count) {
    if (count > 0) {
        prompts.tell(nonFiniteMessage(fileName, count));
    }
}

// The float reader of the type, into a float face.
FaceFileReader floatFaceReader(const FileType& type, DocumentPrompts& prompts) {
    return [&type, &prompts](PictureOutcome& outcome, TiledFace& face) {
        FloatFaceSink sink(face);
        type.floatReader(outcome.fileName, sink);
        sink.finish();
        tellReplaced(prompts, outcome.fileName, sink.replacedPixels());
    };
}

// The stored face put back as the placement says, in its own format.
TiledFace placedBack(const FacePlacement& placement, TiledFace read) {
    const IntSize size = read.size();
    if (read.format() == PixelFormat::rgbFloat32) {
        const FloatImage stored = floatPictureOfFace(read);
        read = TiledFace();
        FloatImage restored(size);
        restoreFace(placement, size.width, stored, {0, 0}, restored, {0, 0});
        return faceOfFloatPicture(restored);
    }
    const std::unique_ptr<RawImage> stored = pictureOfFace(read);
    read = TiledFace();
    RawImage restored(size);
    restoreFace(placement, size.width, *stored, {0, 0}, restored, {0, 0});
    return faceOfPicture(restored);
}

// The faces of a convention's six files, each placed back as its record says. A face file
// that is missing or unreadable leaves its face blank, as in every set of six; faces that
// have no pixels, are not square or are not all of one size are refused, naming the file.
// A face stored unturned is read straight into its tiles; a turned one through a picture.
// readFace reads each file, in the bytes or the floats of the type.
void readConventionFaces(SixImage& document, PictureLog& log, const FileType& type,
                         const std::string& stem, const std::string& extension,
                         const FaceFileReader& readFace) {
    const CubeConvention& convention = *type.convention;
    Faces faces;
    std::string firstName;
    IntSize size;
    PixelFormat format = PixelFormat::bgr8;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        const std::string name = existingOrGiven(stem + convention.tags[i] + extension);
        TiledFace read;
        PictureOutcome outcome;
        outcome.fileName = name;
        outcome.face = int(i);
        bool readable = true;
        try {
            readFace(outcome, read);
            outcome.size = read.size();
        } catch (const ioException& error) {
            noteUnreadable(outcome, error);
            readable = false;
        }
        log.told(outcome);
        log.prompts.progress(int(i) + 1, int(cubeFaceCount));
        if (!readable) {
            continue;
        }
        refuseEmptyFace(name, read.size());
        if (read.size().width != read.size().height) {
            throw ioException(name, ioException::Reading,
                              "the face is " + sizeText(read.size()) + ", not square");
        }
        if (firstName.empty()) {
            firstName = name;
            size = read.size();
        } else if (read.size() != size) {
            throw ioException(name, ioException::Reading,
                              "the face is " + sizeText(read.size()) + ", " + fileTitle(firstName) +
                                  " is " + sizeText(size));
        }
        const FacePlacement& placement = convention.placements[i];
        TiledFace& face = faces[faceIndex(placement.face)];
        format = read.format();
        if (placement.quarterTurns % 4 == 0 && !placement.mirrored) {
            face = std::move(read);
            continue;
        }
        face = placedBack(placement, std::move(read));
    }
    if (firstName.empty()) {
        throw ioException(stem + "*" + extension, ioException::Reading);
    }
    for (TiledFace& face : faces) {
        if (face.empty()) {
            face = whiteFace(size, format);
        }
    }
    document.replaceFaces(std::move(faces));
}

// The face side of a grid picture; a picture that is not a whole grid of square faces is
// refused with its size and the grid it should have.
int gridSideOf(const CubeConvention& convention, IntSize size, const std::string& fileName) {
    const int side = gridFaceSide(convention, size);
    if (side == 0) {
        throw ioException(fileName, ioException::Reading,
                          "a picture of " + sizeText(size) + " is not a grid of " +
                              std::to_string(convention.columns) + " x " +
                              std::to_string(convention.rows) + " square faces");
    }
    return side;
}

// A grid picture cut into its faces.
void readConventionGrid(SixImage& document, const CubeConvention& convention,
                        const RawImage& picture, const std::string& fileName) {
    const int side = gridSideOf(convention, picture.size(), fileName);
    Pictures faces = blankPictures({side, side});
    std::array<BGRImage*, cubeFaceCount> targets{};
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        targets[i] = faces[i].get();
    }
    facesFromGrid(convention, picture, side, targets);
    installFaces(document, std::move(faces));
}

// A plain equirectangular picture: a whole sphere, so twice as wide as high.
void readEquirectangular(SixImage& document, const RawImage& picture, const std::string& fileName) {
    if (picture.width != 2 * picture.height) {
        throw ioException(fileName, ioException::Reading,
                          "a picture of " + sizeText(picture.size()) +
                              " is not an equirectangular picture twice as wide as high");
    }
    readSphere(document, picture, fileName);
}

void readCylinder(SixImage& document, DocumentPrompts& prompts, const FileType& type,
                  const RawImage& picture, const std::string& fileName) {
    const IntSize size = quarterWidthFaceSize(picture, fileName);
    double fov = type.layout == PanoramaLayout::BryceCylinder
                     ? 60 * std::numbers::pi / 180
                     : 2 * std::numbers::pi * picture.height / picture.width;
    prompts.setBusy(false);
    const std::optional<int> degrees = prompts.askVerticalFieldOfView(proposedDegrees(fov));
    prompts.setBusy(true);
    if (degrees) {
        fov = *degrees * std::numbers::pi / 180;
    }
    document.replaceFaces(blankFaces(size));
    cylinderToCube(document, picture, -fov / 2, fov / 2);
}

// ---- Pictures of float light ---------------------------------------------------------

// Six blank float faces of one size.
Faces blankFloatFaces(IntSize size) {
    Faces faces;
    for (TiledFace& face : faces) {
        face = whiteFace(size, PixelFormat::rgbFloat32);
    }
    return faces;
}

FloatImage readFloatPicture(PictureLog& log, const FileType& type, const std::string& fileName) {
    FloatImage picture;
    FloatImageSink sink(picture);
    PictureOutcome outcome;
    outcome.fileName = existingOrGiven(fileName);
    type.floatReader(outcome.fileName, sink);
    outcome.size = picture.size();
    log.told(outcome);
    tellReplaced(log.prompts, outcome.fileName, sink.replacedPixels());
    if (picture.empty()) {
        throw ioException(fileName, ioException::Reading);
    }
    return picture;
}

// The float faces of a sphere a quarter of the picture's width, which the memory must hold.
IntSize floatFaceSize(const FloatImage& picture, const std::string& fileName) {
    const int side = faceSideForFlatPicture(picture.size());
    if (side <= 0) {
        throw ioException(fileName, ioException::Reading);
    }
    checkReaderMemory(fileName, cubeFaceCount * std::uint64_t(side) * std::uint64_t(side) *
                                    std::uint64_t(bytesPerPixel(PixelFormat::rgbFloat32)));
    return {side, side};
}

void readFloatGrid(SixImage& document, const CubeConvention& convention, const FloatImage& picture,
                   const std::string& fileName) {
    const int side = gridSideOf(convention, picture.size(), fileName);
    std::array<FloatImage, cubeFaceCount> pictures;
    std::array<FloatImage*, cubeFaceCount> targets{};
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        pictures[i] = FloatImage({side, side});
        targets[i] = &pictures[i];
    }
    facesFromGrid(convention, picture, side, targets);
    Faces faces;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        faces[i] = faceOfFloatPicture(pictures[i]);
        pictures[i] = FloatImage();
    }
    document.replaceFaces(std::move(faces));
}

void readFloatEquirectangular(SixImage& document, const FloatImage& picture,
                              const std::string& fileName) {
    if (picture.width() != 2 * picture.height()) {
        throw ioException(fileName, ioException::Reading,
                          "a picture of " + sizeText(picture.size()) +
                              " is not an equirectangular picture twice as wide as high");
    }
    document.replaceFaces(blankFloatFaces(floatFaceSize(picture, fileName)));
    const double limit = sphereLatitudeLimit(picture.size());
    sphereToCube(document, picture, -limit, limit);
}

// A panorama of float light: every float record is a set of six faces, a grid or a sphere.
void readFloatPanorama(SixImage& document, PictureLog& log, const FileType& type,
                       const std::string& fileName, const std::string& stem,
                       const std::string& extension) {
    if (type.layout == PanoramaLayout::ConventionFaces) {
        readConventionFaces(document, log, type, stem, extension,
                            floatFaceReader(type, log.prompts));
        return;
    }
    const FloatImage picture = readFloatPicture(log, type, fileName);
    log.prompts.progress(1, 2);
    if (type.layout == PanoramaLayout::ConventionGrid) {
        readFloatGrid(document, *type.convention, picture, fileName);
    } else {
        readFloatEquirectangular(document, picture, fileName);
    }
    log.prompts.progress(2, 2);
}

} // namespace

void readFromFile(SixImage& document, DocumentPrompts& prompts, int openIndex,
                  const std::string& fileName) {
    const FileTypeTable& table = standardFileTypes();
    if (openIndex == -1) {
        openIndex = table.findOpenType(fileName);
    }
    if (!table.isOpenIndex(openIndex)) {
        throw ioException(fileName, ioException::Opening);
    }
    const BusyCursor busy(prompts);
    // A save of this panorama that was killed half way is finished or undone first, so
    // that the set read is the whole old one or the whole new one.
    recoverInterruptedSaves(folderPart(fileName));
    const FileType& type = table.openType(openIndex);
    std::string extension = extensionOf(fileName);
    if (extension.empty()) {
        extension = extensionOf(type.openPattern);
    }
    PictureLog log{prompts, {}};
    if (type.floatReader != nullptr) {
        readFloatPanorama(document, log, type, fileName, table.openStem(fileName, openIndex),
                          extension);
        document.setPicturesRead(std::move(log.pictures));
        return;
    }
    if (type.layout == PanoramaLayout::ConventionFaces) {
        readConventionFaces(document, log, type, table.openStem(fileName, openIndex), extension,
                            byteFaceReader(type));
        document.setPicturesRead(std::move(log.pictures));
        return;
    }
    if (hasSixFaceFiles(type.layout)) {
        readSixFaces(document, log, type, table.openStem(fileName, openIndex), extension);
        document.setPicturesRead(std::move(log.pictures));
        return;
    }
    const std::unique_ptr<RawImage> picture = readPicture(log, type, fileName);
    prompts.progress(1, 2);
    switch (type.layout) {
    case PanoramaLayout::LivePictureSphere:
        readSphere(document, *picture, fileName);
        break;
    case PanoramaLayout::LivePictureCube:
        readStrip(document, *picture, fileName);
        break;
    case PanoramaLayout::ConventionGrid:
        readConventionGrid(document, *type.convention, *picture, fileName);
        break;
    case PanoramaLayout::Equirectangular:
        readEquirectangular(document, *picture, fileName);
        break;
    default:
        readCylinder(document, prompts, type, *picture, fileName);
        break;
    }
    document.setPicturesRead(std::move(log.pictures));
    prompts.progress(2, 2);
}

int proposedDegrees(double radians) {
    return int(radians * double(radiansToDegrees) + 0.5);
}
