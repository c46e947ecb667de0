#include "platform/sdl/raster/png.h"

#include <png.h>

#include <cstdio>
#include <limits>

#include "engine/log.h"
#include "engine/text.h"

namespace tq::sdl {

bool write_png(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride,
               std::string* why) {
    const auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        else
            tq::log().line("screenshot: cannot write " + escape_controls(path) + " (" +
                           escape_controls(reason) + ")");
        return false;
    };
    if (width <= 0 || height <= 0 || !rgba || stride < size_t(width) * 4 ||
        stride > size_t(std::numeric_limits<png_int_32>::max()))
        return fail("nothing to write");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // Screenshots are taken during play and by tests: speed matters more
    // than the last few percent of size.
    image.flags = PNG_IMAGE_FLAG_FAST;
    const int ok =
        png_image_write_to_file(&image, path.c_str(), 0, rgba, png_int_32(stride), nullptr);
    if (!ok) {
        // libpng removes a file it could not finish.
        const std::string reason = image.message;
        png_image_free(&image);
        return fail(reason);
    }
    return true;
}

}  // namespace tq::sdl
