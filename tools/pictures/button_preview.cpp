#include "button_preview.h"

#include <cstdint>
#include <vector>

void writePreview(const std::string& path, const PictureCanvas& button,
                  const BackgroundPicture& background) {
    constexpr int scale = 4;
    constexpr int margin = 6;
    const int w = button.width() + 2 * margin;
    const int h = button.height() + 2 * margin;
    const std::vector<std::uint8_t> bgra = button.bgraBottomUp();
    PictureCanvas preview(w * scale, h * scale);
    cairo_surface_t* target = cairo_get_target(preview.context());
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Bottom-up coordinates, blended as the button's normal look does.
            const int by = h - 1 - y - margin;
            const int bx = x - margin;
            const auto under =
                background.bgrAt(x % background.width, (h - 1 - y) % background.height);
            std::uint8_t out[3] = {under[0], under[1], under[2]};
            if (bx >= 0 && bx < button.width() && by >= 0 && by < button.height()) {
                const std::uint8_t* p =
                    &bgra[(std::size_t(by) * std::size_t(button.width()) + std::size_t(bx)) * 4];
                const int a = p[3];
                const int weight = a > 128 ? a + 1 : a;
                for (int c = 0; c < 3; ++c) {
                    out[c] =
                        std::uint8_t((p[c] * weight + under[std::size_t(c)] * (256 - weight)) >> 8);
                }
            }
            for (int sy = 0; sy < scale; ++sy) {
                for (int sx = 0; sx < scale; ++sx) {
                    unsigned char* q = data + std::size_t(y * scale + sy) * std::size_t(stride) +
                                       std::size_t(x * scale + sx) * 4;
                    q[0] = out[0];
                    q[1] = out[1];
                    q[2] = out[2];
                    q[3] = 255;
                }
            }
        }
    }
    cairo_surface_mark_dirty(target);
    preview.writePng(path);
}
