// N sprites of one picture bouncing around a 640 x 480 window, moved and drawn every frame
// through the scene graph, the director and the SDL renderer: the same scene as SDL's own
// sprite test program, to compare frame rates with it under the same renderer and driver.
//
//   glimmerwick_sprites N SECONDS PICTURE     prints "N sprites: F frames per second"
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/director.h"
#include "engine/sdl/sdl_renderer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Mover {
    engine::Sprite* sprite;
    float vx, vy;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s N SECONDS PICTURE\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const double seconds = std::atof(argv[2]);
    const std::filesystem::path picture = argv[3];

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
    const float w = static_cast<float>(bmp->w), h = static_cast<float>(bmp->h);
    SDL_FreeSurface(bmp);

    SDL_Window* window = SDL_CreateWindow("sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, 0);
    auto renderer = window ? engine::SdlRenderer::createForWindow(window) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no window renderer: %s\n", SDL_GetError());
        return 1;
    }
    engine::Director& director = engine::Director::instance();
    director.setOpenGLView(
        std::make_unique<engine::GLView>("sprites", engine::Size{kWidth, kHeight}));
    director.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight);
    director.setRenderer(renderer.get());
    engine::Assets::instance().addSearchPath(picture.parent_path().string());
    const std::string name = picture.filename().string();
    engine::Assets::instance().setManifestSize(name, {w, h});

    // Random places and speeds of up to one pixel a frame on each axis, never zero.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> x(0, kWidth - w), y(0, kHeight - h), speed(-1, 1);
    engine::Scene* scene = engine::Scene::create();
    std::vector<Mover> movers;
    for (int i = 0; i < count; ++i) {
        engine::Sprite* s = engine::Sprite::create(name);
        s->setAnchorPoint({0, 0});
        s->setPosition(x(random), y(random));
        scene->addChild(s);
        float vx = 0, vy = 0;
        while (vx == 0 && vy == 0) vx = speed(random), vy = speed(random);
        movers.push_back({s, vx, vy});
    }
    director.runWithScene(scene);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long frames = 0;
    for (bool quit = false; !quit;) {
        for (SDL_Event e; SDL_PollEvent(&e);) quit = quit || e.type == SDL_QUIT;
        for (Mover& m : movers) {
            engine::Vec2 p = m.sprite->getPosition() + engine::Vec2{m.vx, m.vy};
            if (p.x < 0 || p.x > kWidth - w) m.vx = -m.vx, p.x += 2 * m.vx;
            if (p.y < 0 || p.y > kHeight - h) m.vy = -m.vy, p.y += 2 * m.vy;
            m.sprite->setPosition(p);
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
    return 0;
}
