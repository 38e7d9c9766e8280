#include "panorama_family.h"

#include "documents/standard_file_types.h"

namespace {

bool isConvention(PanoramaLayout layout) {
    return layout == PanoramaLayout::ConventionFaces || layout == PanoramaLayout::ConventionGrid ||
           layout == PanoramaLayout::Equirectangular;
}

std::vector<int> typesOf(PanoramaFamily family) {
    std::vector<int> found;
    const FileTypeTable& table = standardFileTypes();
    for (int i = 0; i < table.openCount(); ++i) {
        if (isConvention(table.openType(i).layout) == (family == PanoramaFamily::Conventions)) {
            found.push_back(i);
        }
    }
    return found;
}

} // namespace

const std::vector<int>& panoramaFamily(PanoramaFamily family) {
    static const std::vector<int> conventions = typesOf(PanoramaFamily::Conventions);
    static const std::vector<int> scenes = typesOf(PanoramaFamily::Scenes);
    return family == PanoramaFamily::Conventions ? conventions : scenes;
}
