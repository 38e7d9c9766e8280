#include "gimp/drawable_canvas.h"

#include "link/block_validation.h"

#include <gegl.h>

namespace {

// Colour bytes as the filters exchange them, in the picture's own (gamma) encoding.
const Babl* colourFormat() {
    // GEGL (and babl with it) is set up once in a plug-in process; later calls return at once.
    gegl_init(nullptr, nullptr);
    return babl_format("R'G'B' u8");
}

} // namespace

std::string refuseDrawable(gint32 drawable) {
    if (!gimp_item_is_valid(drawable) || !gimp_item_is_drawable(drawable)) {
        return "There is no picture to run the filter on.";
    }
    if (!gimp_drawable_is_rgb(drawable)) {
        return "The Halvoren filters work on RGB pictures only. Convert the picture with "
               "Image > Mode > RGB, then run the filter again.";
    }
    const gint width = gimp_drawable_width(drawable);
    const gint height = gimp_drawable_height(drawable);
    if (!canvasWithinEditorLimits({width, height})) {
        return "The picture is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels: Halvoren takes canvases of " + std::to_string(smallestEditorCanvasSide) +
               " to " + std::to_string(largestEditorCanvasSide) + " pixels each way and " +
               std::to_string(largestEditorCanvasPixels) +
               " pixels in all at most. Resize the picture with Image > Scale Image, then run "
               "the filter again.";
    }
    return {};
}

HostImage readDrawable(gint32 drawable) {
    HostImage image;
    image.width = gimp_drawable_width(drawable);
    image.height = gimp_drawable_height(drawable);
    image.pixels.resize(image.rowBytes() * std::size_t(image.height));
    const Babl* format = colourFormat();
    GeglBuffer* buffer = gimp_drawable_get_buffer(drawable);
    const GeglRectangle whole{0, 0, image.width, image.height};
    gegl_buffer_get(buffer, &whole, 1.0, format, image.pixels.data(), gint(image.rowBytes()),
                    GEGL_ABYSS_NONE);
    g_object_unref(buffer);
    return image;
}

void writeDrawable(gint32 drawable, const HostImage& image) {
    // Merging the shadow buffer goes through the selection: it is put aside meanwhile.
    const gint32 picture = gimp_item_get_image(drawable);
    const gint32 selection = gimp_selection_is_empty(picture) ? -1 : gimp_selection_save(picture);
    if (selection != -1) {
        gimp_selection_none(picture);
    }
    const Babl* format = colourFormat();
    GeglBuffer* shadow = gimp_drawable_get_shadow_buffer(drawable);
    const GeglRectangle whole{0, 0, image.width, image.height};
    gegl_buffer_set(shadow, &whole, 0, format, image.pixels.data(), gint(image.rowBytes()));
    // Releasing the buffer sends its tiles to GIMP before the merge.
    g_object_unref(shadow);
    gimp_drawable_merge_shadow(drawable, TRUE);
    gimp_drawable_update(drawable, 0, 0, image.width, image.height);
    if (selection != -1) {
        gimp_image_select_item(picture, GIMP_CHANNEL_OP_REPLACE, selection);
        gimp_image_remove_channel(picture, selection);
    }
}
