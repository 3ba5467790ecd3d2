#include "engine/sdl/window_renderer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/platform/log.h"
#include "engine/core/scene/director.h"

namespace engine {
namespace {

constexpr const char* kSoftwareRasterisers[] = {"llvmpipe",    "softpipe",
                                                "swrast",      "software rasterizer",
                                                "swiftshader", "microsoft basic render",
                                                "gdi generic", "lavapipe"};

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The GL renderer string of a renderer SDL drew with GL; empty for other renderers.
std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    if (std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Whether the machine plainly has no graphics device, so that any accelerated renderer would
// run on the processor: on Linux, no DRM node and no NVIDIA device. Elsewhere SDL is asked.
bool noGraphicsDevice() {
#ifdef __linux__
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().rfind("card", 0) == 0 ||
            entry.path().filename().string().rfind("renderD", 0) == 0)
            return false;
    return !std::filesystem::exists("/dev/nvidia0", error);
#else
    return false;
#endif
}

}  // namespace

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kSoftwareRasterisers), std::end(kSoftwareRasterisers),
                       [&](const char* s) { return lower.find(s) != std::string::npos; });
}

std::unique_ptr<SdlRenderer> createWindowRenderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!(asked && *asked)) {
        // Ask SDL for its accelerated renderer and look at what it really is (a GL context
        // takes a while, so not when there is plainly no device); the renderer itself is
        // made again below, by name, once the choice is known.
        SDL_Renderer* probe =
            noGraphicsDevice() ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (probe) {
            SDL_RendererInfo info{};
            const bool known = SDL_GetRendererInfo(probe, &info) == 0 && info.name;
            const std::string name = known ? info.name : "";
            const bool processor =
                (info.flags & SDL_RENDERER_SOFTWARE) || isSoftwareRasteriser(glRendererOf(probe));
            SDL_DestroyRenderer(probe);
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, known && !processor ? name.c_str() : "software");
        } else {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        }
        std::unique_ptr<SdlRenderer> chosen = SdlRenderer::createForWindow(window);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        return chosen;
    }
    return SdlRenderer::createForWindow(window);
}

void StillFrameSkipper::drawFrame(const FrameLayout& frame) {
    if (!owed_ && !Director::instance().frameMoved()) return;
    owed_ = false;
    drawn_ = true;
    window_.drawFrame(frame);
}

void StillFrameSkipper::present() {
    if (!drawn_) return;
    drawn_ = false;
    window_.present();
    ++shown_;
}

}  // namespace engine
