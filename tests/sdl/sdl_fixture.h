#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/platform/application.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/node.h"
#include "engine/core/scene/render.h"
#include "engine/headless/host.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/software_video.h"
#include "tests/engine/support/fingers.h"

namespace engine::testing {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// A picture read back from a PNG file, looked at in design points (origin bottom left).
class Picture {
  public:
    static Picture load(const std::string& path);
    bool loaded() const { return width > 0; }
    // The pixel under a design point, for a picture stretched over the design area.
    Rgba at(float x, float y) const;
    Rgba pixel(int px, int py) const;
    int width = 0, height = 0;

  private:
    std::vector<uint8_t> rgba_;
};

// One colour all over, written as a PNG into `dir`.
void writeSolidPng(const std::string& dir, const std::string& name, int w, int h, Rgba color);
// Left half one colour, right half another.
void writeSplitPng(const std::string& dir, const std::string& name, int w, int h, Rgba left,
                   Rgba right);

// Drawing straight into `frame` through `renderer`, the 1024 x 768 design area stretched over it.
DrawTarget designTargetOn(SDL_Surface* frame, SDL_Renderer* renderer, TextureCache* textures);

// An app whose start-up shows the scene the test builds, on a view of the given frame size.
class SceneApp : public Application {
  public:
    std::function<Scene*()> build;
    int backgrounds = 0, foregrounds = 0;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// A fresh engine with SDL's dummy video and audio drivers, a folder of test pictures as the
// only asset folder, the trace captured, and the headless host drawing through the software
// renderer (as `--headless` does in the window build).
class SdlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the host with a scene built by `build` and runs its first frame.
    void start(std::function<Scene*()> build, Size frameSize = {1024, 768});
    Host& host() { return *host_; }
    // The player's fingers, at design points.
    void press(Vec2 p, int finger = 0) { fingers_.press(*host_, p, finger); }
    void slide(Vec2 p, int finger = 0) { fingers_.slide(*host_, p, finger); }  // + a frame
    void lift(int finger = 0) { fingers_.lift(*host_, finger); }  // where that finger is
    // The runner's `screenshot` command, then the file read back.
    Picture screenshot(const std::string& name = "shot.png");
    std::string dir() const { return dir_; }
    std::string trace() const { return trace_.str(); }

    SceneApp app;

  private:
    std::string dir_;
    std::unique_ptr<Host> host_;
    testing_support::Fingers fingers_;
    std::unique_ptr<SoftwareVideo> video_;
    std::ostringstream trace_;
};

}  // namespace engine::testing
