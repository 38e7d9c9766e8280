#include "documents/save_plan.h"

#include "documents/convention_pictures.h"
#include "documents/face_tags.h"
#include "documents/file_names.h"
#include "documents/standard_file_types.h"
#include "geometry/sphere_conversion.h"

#include <algorithm>

namespace {

// The face written to file i of a 3DStudio or QuakeII set: front and back exchanged.
int faceInFile(int i) {
    return i == 0 ? 1 : i == 1 ? 0 : i;
}

} // namespace

SavePlan planSave(const std::string& fileName, int saveIndex,
                  const std::array<IntSize, 6>& faceSizes) {
    const FileTypeTable& table = standardFileTypes();
    const FileType& type = table.saveType(saveIndex);
    SavePlan plan;
    plan.stem = table.saveStem(fileName, saveIndex);
    plan.pictureExtension =
        hasSceneFile(type.layout) ? type.imageExtension : extensionOf(type.savePattern);
    const std::string& stem = plan.stem;
    const std::string& extension = plan.pictureExtension;
    using Content = PlannedFile::Content;
    const IntSize front = faceSizes[0];
    switch (type.layout) {
    case PanoramaLayout::VrmlBackground:
    case PanoramaLayout::LivePictureBackground:
        for (int i = 0; i < 6; ++i) {
            plan.files.push_back({stem + faceTags[std::size_t(i)] + extension,
                                  Content::Face,
                                  i,
                                  faceSizes[std::size_t(i)],
                                  std::nullopt,
                                  {}});
        }
        plan.files.push_back(
            {stem + (type.layout == PanoramaLayout::VrmlBackground ? ".wrl" : ".ivr"),
             Content::Scene,
             0,
             {},
             std::nullopt,
             {}});
        break;
    case PanoramaLayout::LivePictureSphere:
        plan.files.push_back({stem + extension,
                              Content::Sphere,
                              0,
                              {4 * front.width, 4 * front.width / 2},
                              std::nullopt,
                              {}});
        plan.files.push_back({stem + ".ivr", Content::Scene, 0, {}, std::nullopt, {}});
        break;
    case PanoramaLayout::LivePictureCube:
        plan.files.push_back({stem + extension,
                              Content::Strip,
                              0,
                              {front.width, 6 * front.height},
                              std::nullopt,
                              {}});
        plan.files.push_back({stem + ".ivr", Content::Scene, 0, {}, std::nullopt, {}});
        break;
    case PanoramaLayout::ThreeDStudioFaces:
    case PanoramaLayout::QuakeFaces: {
        const bool quake = type.layout == PanoramaLayout::QuakeFaces;
        const auto& tags = quake ? quakeFaceTags : faceTags;
        for (int i = 0; i < 6; ++i) {
            const int face = faceInFile(i);
            IntSize size = faceSizes[std::size_t(face)];
            std::optional<bool> turn;
            if (quake && (i == 4 || i == 5)) {
                turn = i == 5;
                const int side = std::max(size.width, size.height);
                size = {side, side};
            }
            plan.files.push_back(
                {stem + tags[std::size_t(i)] + extension, Content::Face, face, size, turn, {}});
        }
        break;
    }
    case PanoramaLayout::ConventionFaces: {
        const int side = commonSquareSide(faceSizes);
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            const FacePlacement& placement = type.convention->placements[i];
            plan.files.push_back({stem + type.convention->tags[i] + extension, Content::PlacedFace,
                                  int(faceIndex(placement.face)), IntSize{side, side}, std::nullopt,
                                  placement});
        }
        break;
    }
    case PanoramaLayout::ConventionGrid:
        plan.files.push_back({stem + extension,
                              Content::Grid,
                              0,
                              gridSizeFor(*type.convention, commonSquareSide(faceSizes)),
                              std::nullopt,
                              {}});
        break;
    case PanoramaLayout::Equirectangular:
        plan.files.push_back(
            {stem + extension, Content::Sphere, 0, sphereSizeFor(front), std::nullopt, {}});
        break;
    case PanoramaLayout::BryceCylinder:
    case PanoramaLayout::QuickTimeVrCylinder:
        break; // read only: no save row has these layouts
    }
    return plan;
}
