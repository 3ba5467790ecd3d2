// A window's frames are cleared only where the last frame drew, and shown only where they
// changed since the window last showed one: what the window shows must still be exactly the
// frame a fresh renderer draws and shows whole.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/sdl/sdl_renderer.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Window {
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    explicit Window(int width = kWidth, int height = kHeight) {
        window = SDL_CreateWindow("frames", 0, 0, width, height, SDL_WINDOW_RESIZABLE);
        if (window) renderer = SdlRenderer::createForWindow(window);
    }
    ~Window() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
    }
    // The window surface's pixels, row after row.
    std::vector<uint32_t> pixels() const {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y)
            std::memcpy(
                out.data() + static_cast<size_t>(y) * s->w,
                static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
        return out;
    }
};

class ShownFrameTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        writeSplitPng(dir(), "opaque.png", 30, 20, {255, 0, 0, 255}, {0, 255, 0, 255});
        writeSplitPng(dir(), "keyed.png", 24, 24, {0, 0, 255, 255}, {0, 0, 0, 0});
        writeSolidPng(dir(), "wide.png", 200, 10, {255, 255, 0, 255});
        Director& d = Director::instance();
        d.setOpenGLView(std::make_unique<GLView>("frames", Size{kWidth, kHeight}));
        d.getOpenGLView()->setDesignResolutionSize(kWidth, kHeight);
        for (Copy& copy : copies) {
            copy.scene = Retained<Scene>(Scene::create());
            for (int i = 0; i < 12; ++i) {
                Sprite* s = Sprite::create(i % 3 == 0 ? "keyed.png" : "opaque.png");
                s->setAnchorPoint({0, 0});
                s->setPosition(static_cast<float>(20 + 23 * i), static_cast<float>(30 + 13 * i));
                copy.scene->addChild(s);
                copy.sprites.push_back(s);
            }
        }
        d.runWithScene(copies[1].scene.get());
    }
    void TearDown() override {
        Director::instance().reset();
        for (Copy& copy : copies) copy = Copy{};
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SdlTest::TearDown();
    }

    // What a fresh window shows of the frame, drawn and shown whole.
    static std::vector<uint32_t> freshFrame(const FrameLayout& frame, int width, int height) {
        Window fresh(width, height);
        EXPECT_NE(fresh.renderer, nullptr);
        if (!fresh.renderer) return {};
        fresh.renderer->drawFrame(frame);
        fresh.renderer->present();
        EXPECT_TRUE(fresh.renderer->shownWhole());
        return fresh.pixels();
    }

    // Two scenes alike: the first is drawn by fresh windows, the second by the window tested.
    struct Copy {
        Retained<Scene> scene;
        std::vector<Sprite*> sprites;
    } copies[2];
};

// The fresh windows draw every frame first, each on a scene of its own kept to the tested
// one's steps; then the tested window draws its frames one after another, with nothing drawn
// in between (a window between two frames would forget what the last one filled, which the
// tested window keeps where nothing changed).
TEST_F(ShownFrameTest, EveryFrameShowsExactlyWhatAFreshWindowShows) {
    Window tracked;
    ASSERT_NE(tracked.renderer, nullptr) << SDL_GetError();
    Director::instance().setRenderer(tracked.renderer.get());
    int width = kWidth, height = kHeight;
    bool testing = false;  // the tested window's pass
    struct Step {
        const char* what;
        std::function<void(Copy&)> change;
        float blackCover = 0;
    };
    const Step steps[] = {
        {"the first frame", [](Copy&) {}},
        {"a pixel's move of every sprite",
         [](Copy& c) {
             for (Sprite* s : c.sprites) s->setPosition(s->getPosition() + Vec2{1, -1});
         }},
        {"nothing moved", [](Copy&) {}},
        {"a sprite jumps across the window",
         [](Copy& c) {
             c.sprites[4]->setPosition({250, 200});
         }},
        {"a sprite hidden", [](Copy& c) { c.sprites[5]->setVisible(false); }},
        {"a sprite half see-through", [](Copy& c) { c.sprites[6]->setOpacity(128); }},
        {"a sprite turned and scaled",
         [](Copy& c) {
             c.sprites[7]->setRotation(30);
             c.sprites[7]->setScale(1.5f);
         }},
        {"a sprite mostly off the window",
         [](Copy& c) {
             c.sprites[8]->setPosition({-20, 235});
         }},
        {"a picture as wide as most of the window",
         [](Copy& c) {
             Sprite* s = Sprite::create("wide.png");
             s->setAnchorPoint({0, 0});
             s->setPosition({10, 100});
             c.scene->addChild(s);
         }},
        {"halfway through a fade", [](Copy&) {}, 0.5f},
        {"after the fade",
         [](Copy& c) {
             c.sprites[1]->setPosition({100, 100});
         }},
        {"the window made larger",
         [&](Copy&) {
             width = 400, height = 300;
             if (testing) SDL_SetWindowSize(tracked.window, width, height);
         }},
        {"a move in the larger window",
         [](Copy& c) {
             c.sprites[2]->setPosition({300, 250});
         }},
        {"nothing moved in the larger window", [](Copy&) {}},
        {"the window shown whole again after an expose",
         [&](Copy&) {
             if (testing) tracked.renderer->showWholeNext();
         }},
        {"the last move",
         [](Copy& c) {
             c.sprites[3]->setPosition({5, 5});
         }},
    };
    auto frameOf = [](Copy& c, const Step& step) {
        FrameLayout frame;
        frame.parts.push_back({c.scene.get(), 1.0f});
        frame.blackCover = step.blackCover;
        return frame;
    };
    std::vector<std::vector<uint32_t>> fresh;
    for (const Step& step : steps) {
        step.change(copies[0]);
        fresh.push_back(freshFrame(frameOf(copies[0], step), width, height));
    }
    width = kWidth, height = kHeight;
    testing = true;
    std::vector<uint32_t> screen;  // what the window system was last given, pixel for pixel
    int partial = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        step.change(copies[1]);
        tracked.renderer->drawFrame(frameOf(copies[1], step));
        tracked.renderer->present();
        const std::vector<uint32_t> drawn = tracked.pixels();
        if (tracked.renderer->shownWhole() || screen.size() != drawn.size()) {
            ASSERT_TRUE(tracked.renderer->shownWhole()) << step.what;
            screen = drawn;
        } else {
            ++partial;
            for (const SDL_Rect& r : tracked.renderer->shownRects()) {
                ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height)
                    << step.what;
                for (int y = r.y; y < r.y + r.h; ++y)
                    std::copy_n(drawn.begin() + y * width + r.x, r.w,
                                screen.begin() + y * width + r.x);
            }
        }
        EXPECT_TRUE(drawn == fresh[i]) << "drawn differs from a fresh frame: " << step.what;
        EXPECT_TRUE(screen == drawn) << "shown differs from the frame: " << step.what;
    }
    EXPECT_GE(partial, 4);  // the small changes are shown in part
}

}  // namespace
}  // namespace engine::testing
