// N sprites of one picture bouncing around a 640 x 480 window, moved and drawn every frame
// through the scene graph, the director and the SDL renderer: the same scene as SDL's own
// sprite test program (testsprite2), to compare frame rates with it under the same renderer
// and driver. As there, sprites start at whole pixels and move by -1, 0 or 1 pixel a frame on
// each axis, and the picture is either blended with the colour of its top left texel keyed
// out ("blend", testsprite2's default) or copied whole ("none", its `--blend none`). Drawing
// stays on one thread, as testsprite2's does.
//
//   glimmerwick_sprites N SECONDS PICTURE [blend|none]
//                                            prints "N sprites: F frames per second"
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/director.h"
#include "engine/sdl/band_workers.h"
#include "engine/sdl/sdl_renderer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Mover {
    engine::Sprite* sprite;
    int x, y, vx, vy;
};

// The picture with its top left texel's colour made transparent, as testsprite2 loads it,
// written as a PNG in `folder`; its file name, or empty when it cannot be made.
std::string keyedCopy(SDL_Surface* bmp, const std::filesystem::path& folder) {
    Uint32 key = 0;
    if (SDL_LockSurface(bmp) != 0) return {};
    switch (bmp->format->BytesPerPixel) {
        case 1:
            key = *static_cast<const Uint8*>(bmp->pixels);
            break;
        case 2:
            key = *static_cast<const Uint16*>(bmp->pixels);
            break;
        case 3:
        case 4:
            std::memcpy(&key, bmp->pixels, bmp->format->BytesPerPixel);
            break;
    }
    SDL_UnlockSurface(bmp);
    SDL_SetColorKey(bmp, SDL_TRUE, key);
    SDL_Surface* keyed = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_RGBA32, 0);
    if (!keyed) return {};
    const std::filesystem::path file = folder / "keyed-sprite.png";
    const bool saved = IMG_SavePNG(keyed, file.c_str()) == 0;
    SDL_FreeSurface(keyed);
    return saved ? file.filename().string() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s N SECONDS PICTURE [blend|none]\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const double seconds = std::atof(argv[2]);
    const std::filesystem::path picture = argv[3];
    const bool blend = argc < 5 || std::strcmp(argv[4], "none") != 0;

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* bmp = SDL_LoadBMP(picture.c_str());
    if (!bmp) {
        std::fprintf(stderr, "cannot read %s: %s\n", picture.c_str(), SDL_GetError());
        return 1;
    }
    const int w = bmp->w, h = bmp->h;
    std::filesystem::path folder = picture.parent_path();
    std::string name = picture.filename().string();
    if (blend) {
        folder = std::filesystem::temp_directory_path() /
                 ("glimmerwick-sprites-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        name = keyedCopy(bmp, folder);
        if (name.empty()) {
            std::fprintf(stderr, "cannot key the picture: %s\n", SDL_GetError());
            return 1;
        }
    }
    SDL_FreeSurface(bmp);

    SDL_Window* window = SDL_CreateWindow("sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, 0);
    auto renderer = window ? engine::SdlRenderer::createForWindow(window) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no window renderer: %s\n", SDL_GetError());
        return 1;
    }
    engine::BandWorkers::instance().setBands(1);
    engine::Director& director = engine::Director::instance();
    director.setOpenGLView(
        std::make_unique<engine::GLView>("sprites", engine::Size{kWidth, kHeight}));
    director.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight);
    director.setRenderer(renderer.get());
    engine::Assets::instance().addSearchPath(folder.string());
    engine::Assets::instance().setManifestSize(name,
                                               {static_cast<float>(w), static_cast<float>(h)});

    // Whole-pixel places and speeds of -1, 0 or 1 pixel a frame on each axis, never both zero.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> x(0, kWidth - w - 1), y(0, kHeight - h - 1), speed(-1, 1);
    engine::Scene* scene = engine::Scene::create();
    std::vector<Mover> movers;
    movers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        engine::Sprite* s = engine::Sprite::create(name);
        s->setAnchorPoint({0, 0});
        Mover m{s, x(random), y(random), 0, 0};
        while (m.vx == 0 && m.vy == 0) m.vx = speed(random), m.vy = speed(random);
        s->setPosition(static_cast<float>(m.x), static_cast<float>(m.y));
        scene->addChild(s);
        movers.push_back(m);
    }
    director.runWithScene(scene);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long frames = 0;
    for (bool quit = false; !quit;) {
        for (SDL_Event e; SDL_PollEvent(&e);) quit = quit || e.type == SDL_QUIT;
        for (Mover& m : movers) {
            m.x += m.vx, m.y += m.vy;
            if (m.x < 0 || m.x >= kWidth - w) m.vx = -m.vx, m.x += 2 * m.vx;
            if (m.y < 0 || m.y >= kHeight - h) m.vy = -m.vy, m.y += 2 * m.vy;
            m.sprite->setPosition(static_cast<float>(m.x), static_cast<float>(m.y));
        }
        director.mainLoop(1.0 / 60);
        renderer->present();
        ++frames;
        if (std::chrono::duration<double>(Clock::now() - start).count() >= seconds) break;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%d sprites: %.2f frames per second\n", count,
                static_cast<double>(frames) / elapsed);
    director.reset();
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (blend) std::filesystem::remove_all(folder);
    return 0;
}
