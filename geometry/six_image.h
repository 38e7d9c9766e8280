// The cube panorama: six faces seen from the centre of the cube, held as tiles of the face
// store, with the file the document belongs to and whether it changed since. The document
// operations (writeToFile, save, saveAs, readFromFile, openDialog, askSaveChanges) live in
// documents/ as free functions taking the document, so that geometry does not depend on file
// handling.
#pragma once

#include "base/int_size.h"
#include "face_store/face_history.h"
#include "face_store/tiled_face.h"
#include "geometry/cube_face.h"
#include "geometry/face_images.h"
#include "geometry/field_of_view.h"
#include "geometry/picture_outcome.h"
#include "image/exposure.h"
#include "image/raw_image.h"

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SixImage {
public:
    using Faces = std::array<TiledFace, cubeFaceCount>;

    // A file name is a path Linux takes: PATH_MAX bytes, terminator included. (The names of
    // the files a save writes beside it may still be too long, which their writers say.)
    static constexpr std::size_t maxFileNameLength = PATH_MAX - 1;

    // All six faces absent: the document a file is read into.
    SixImage();
    // Six white faces of the format (white is 1.0 in linear light for float faces): Front,
    // Back, Left and Right of sideSize, Up and Down of capSize.
    SixImage(IntSize sideSize, IntSize capSize, PixelFormat format = PixelFormat::bgr8);
    virtual ~SixImage();

    SixImage(const SixImage&) = delete;
    SixImage& operator=(const SixImage&) = delete;

    bool hasFaces() const { return !faces_[0].empty(); }
    // The faces' pixel format (8-bit until faces of high dynamic range are read); all six
    // faces share it.
    PixelFormat format() const { return faces_[0].format(); }
    bool highDynamicRange() const { return hasFaces() && format() == PixelFormat::rgbFloat32; }
    const TiledFace& face(CubeFace face) const { return faces_[faceIndex(face)]; }
    TiledFace& face(CubeFace face) { return faces_[faceIndex(face)]; }
    // The six faces as they are now: a snapshot that shares every tile.
    const Faces& faces() const { return faces_; }
    // Whether two sets of faces hold the very same tiles: nothing was written between them.
    static bool sameTiles(const Faces& a, const Faces& b);
    // The faces' rows for the renderers and conversions; all empty without faces.
    FaceImages faceImages() const;
    // The faces' rows for filling them; all empty without faces.
    FaceTargets faceTargets();
    // The size of a face; 0 × 0 when the document has no faces.
    IntSize faceSize(CubeFace face) const { return faces_[faceIndex(face)].size(); }

    // Replaces all six faces at once; a set with some faces present and others absent, or
    // of two formats, is refused (false) and the document keeps its faces.
    bool replaceFaces(Faces faces);
    // Puts newFace in the place of one face; refused (false) without faces or with an empty
    // new face or one of another format.
    bool replaceFace(CubeFace face, TiledFace newFace);

    // Renders the view (heading, pitch, fov) of the faces into the whole target, as the view
    // window shows it, float faces through the exposure (8-bit faces ignore it); false
    // without faces.
    bool renderWindowView(float heading, float pitch, FieldOfView fov, RawImage& target,
                          const Exposure& exposure = {}) const;

    bool modified() const { return modified_; }
    // Cleared, the faces shown are the saved ones: undoing or redoing back to them clears the
    // mark again.
    void setModified(bool modified);

    // The undo history of the faces. Each step holds the tiles its change replaced, so the
    // history costs what the changes touched; all histories together keep within
    // historyMemoryLimit, the oldest steps going first.
    const FaceHistory& history() const { return history_; }
    // Records the change named name (what Edit > Undo takes back) that made the faces of
    // before what they are now; nothing when no face changed.
    void recordChange(std::string name, const Faces& before);
    // Takes back the last change, or does again the last one taken back; false with none.
    // The modified mark follows the history.
    bool undo();
    bool redo();

    static constexpr std::uint64_t defaultHistoryBytes = 256u << 20;
    // The memory a history may hold beside its faces; 0 for no limit.
    static void setHistoryMemoryLimit(std::uint64_t bytes);
    static std::uint64_t historyMemoryLimit();

    // The file title shown in messages; none until a file was read or written.
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

    // Empty when the document has no file.
    const std::string& fileName() const { return fileName_; }
    // Refuses (false, name unchanged) a name longer than maxFileNameLength or holding a NUL
    // byte, rather than cutting it into the name of some other file.
    bool setFileName(std::string_view fileName);

    // Index of the document's type in the save list of the file-type table; −1 when none.
    int saveType() const { return saveType_; }
    void setSaveType(int saveType) { saveType_ = saveType; }

    // What became of the picture files the panorama was read from, in the order read; empty
    // for a panorama made here. Saving over a file that did not give its picture whole asks
    // first.
    const std::vector<PictureOutcome>& picturesRead() const { return picturesRead_; }
    void setPicturesRead(std::vector<PictureOutcome> pictures) {
        picturesRead_ = std::move(pictures);
    }

private:
    bool takeStep(bool forward);

    bool modified_ = false;
    Faces faces_;
    FaceHistory history_;
    std::optional<std::string> title_;
    std::string fileName_;
    int saveType_ = -1;
    std::vector<PictureOutcome> picturesRead_;
};
