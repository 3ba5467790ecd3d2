/*
 * Checks how a window's renderer is picked: which OpenGL renderer names mean drawing on the
 * processor, and what a window gets when no accelerated renderer exists.
 */
#include "engine/sdl/window_renderer.h"

#include <gtest/gtest.h>

#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

TEST(WindowRenderer, GlRenderersThatRunOnTheProcessorAreKnown) {
    struct Case {
        const char* glRenderer;
        bool processor;
    };
    // Part of a name can mislead: the Radeon entry mentions LLVM and the Intel one Mesa, as
    // software renderers do, yet both are graphics cards. An empty name counts as no software
    // renderer.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Microsoft Basic Render Driver", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Mali-G78", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSoftwareRasteriser(c.glRenderer), c.processor) << c.glRenderer;
}

class WindowRendererTest : public SdlTest {};

// The dummy driver has no accelerated renderer: the window gets SDL's software renderer, and
// the choice leaves SDL_RENDER_DRIVER as it was.
TEST_F(WindowRendererTest, WithoutAnAcceleratedRendererTheWindowDrawsInSoftware) {
    // SDL counts the starts of a subsystem, so this one is paired with the SDL_QuitSubSystem at
    // the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("choice", 0, 0, 320, 240, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block makes the renderer go before its window is destroyed.
        std::unique_ptr<SdlRenderer> renderer = createWindowRenderer(window);
        ASSERT_NE(renderer, nullptr);
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(renderer->sdlRenderer(), &info), 0);
        EXPECT_STREQ(info.name, "software");
        EXPECT_EQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), nullptr);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine::testing
