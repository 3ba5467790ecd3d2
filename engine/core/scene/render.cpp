/*
 * Writes RGBA pictures to PNG files through libpng and gives nodes an off-screen picture to be
 * drawn into. A RenderTexture goes through create, begin, visit and saveToFile: begin clears the
 * picture, visit hands it to the renderer and saveToFile passes it to savePng. The drawn_ flag
 * ties the steps together, as it is set only when the renderer reports a drawing, and nothing is
 * saved without it.
 */
#include "engine/core/scene/render.h"

#include <png.h>

#include <cstdio>

#include "engine/core/platform/log.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"

namespace engine {

bool savePng(const Image& image, const std::string& path) {
    // The buffer may be larger than needed but not smaller, because the row pointers below are
    // computed from width and height alone; a 2 x 3 picture needs 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back to this setjmp, which then gives non-zero; the block
    // is skipped with ok still false, and the clean-up below runs either way.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing flushes the last buffered bytes and can fail, so it stands first in the && and its
    // result counts.
    ok = (std::fclose(f) == 0) && ok;
    if (ok) trace::line("png", trace::quote(path));
    return ok;
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* t = new RenderTexture();
    t->image_.width = width;
    t->image_.height = height;
    t->autorelease();
    return t;
}

void RenderTexture::begin() {
    drawn_ = false;
    // Zeros make the whole picture transparent and remove what an earlier round left in it.
    image_.rgba.assign(static_cast<size_t>(image_.width) * image_.height * 4, 0);
}

void RenderTexture::visit(Node* node) {
    Renderer* r = Director::instance().getRenderer();
    if (r && node && r->drawInto(node, image_)) drawn_ = true;
}

void RenderTexture::end() {}

bool RenderTexture::saveToFile(const std::string& fileName,
                               std::function<void(const std::string&)> written) {
    std::string path = Platform::instance().writablePath() + fileName;
    if (!drawn_) {
        log("render texture: nothing drawn (no renderer), \"%s\" not written", path.c_str());
        return false;
    }
    if (!savePng(image_, path)) {
        log("render texture: could not write \"%s\"", path.c_str());
        return false;
    }
    if (written) written(path);
    return true;
}

}  // namespace engine
