#include "codecs/kept_colormap.h"

#include "codecs/colormap_file.h"

#include <memory>

namespace {

struct Kept {
    std::string setting;
    std::unique_ptr<Colormap> colormap;
};

Kept& kept() {
    static Kept value;
    return value;
}

} // namespace

const Colormap& keptColormap(const std::string& setting) {
    Kept& current = kept();
    if (!current.colormap || current.setting != setting) {
        current.colormap.reset();
        current.setting = setting;
        const ColourList colours = coloursForSetting(setting);
        current.colormap = std::make_unique<Colormap>(colours.count(), colours.bgr.data());
    }
    return *current.colormap;
}
