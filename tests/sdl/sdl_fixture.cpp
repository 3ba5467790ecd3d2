/*
 * Runs engine scenes without a display and lets tests check the pixels they draw. SetUp clears the
 * shared singletons and makes one folder per test, which serves as asset search path, the host's
 * writable folder and the place for screenshots. start() then builds the host and runs a first
 * frame, and screenshot() sends the host a command and reads the PNG back as a Picture. The host
 * pointer is null until start() has run, so touches and screenshots must come after it.
 */
#include "tests/sdl/sdl_fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/audio.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/trace.h"

// Leaks inside SDL's drivers and the system libraries below them are not ours to fix.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" GW_SOURCE_DIR "/tests/sdl/lsan.supp:print_suppressions=0";
}

namespace engine::testing {

Picture Picture::load(const std::string& path) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return p;
    // RGBA32 means bytes in the order r, g, b, a on either endianness, which pixel() relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return p;
    p.width = rgba->w;
    p.height = rgba->h;
    p.rgba_.resize(static_cast<size_t>(p.width) * p.height * 4);
    // Copied row by row because a surface's pitch may be larger than width * 4, while rgba_ has no
    // padding.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.rgba_[static_cast<size_t>(y) * p.width * 4],
                    static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(p.width) * 4);
    SDL_FreeSurface(rgba);
    return p;
}

Rgba Picture::pixel(int px, int py) const {
    // Real channels are 0 to 255, so -1 can't match a drawn colour. A picture that failed to load
    // has width 0 and always ends here.
    if (px < 0 || py < 0 || px >= width || py >= height) return {-1, -1, -1, -1};
    const uint8_t* q = &rgba_[(static_cast<size_t>(py) * width + px) * 4];
    return {q[0], q[1], q[2], q[3]};
}

// Flips y, since picture rows count from the top. In a 512 x 384 picture, (100, 700) gives column
// 50 and row 34. Floor sends -0.5 to -1, outside, where a plain cast would give column 0. Design y
// = 0 falls one row below the picture.
Rgba Picture::at(float x, float y) const {
    return pixel(static_cast<int>(std::floor(x * width / 1024.0f)),
                 static_cast<int>(std::floor((768.0f - y) * height / 768.0f)));
}

namespace {
void writePng(const std::string& dir, const std::string& name, int w, int h,
              const std::function<Rgba(int x)>& colorAt) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = colorAt(x);
            uint8_t* q = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
            q[0] = static_cast<uint8_t>(c.r), q[1] = static_cast<uint8_t>(c.g);
            q[2] = static_cast<uint8_t>(c.b), q[3] = static_cast<uint8_t>(c.a);
        }
    ASSERT_TRUE(savePng(image, dir + "/" + name));
}
}  // namespace

DrawTarget designTargetOn(SDL_Surface* frame, SDL_Renderer* renderer, TextureCache* textures) {
    DrawTarget t;
    t.renderer = renderer;
    t.textures = textures;
    t.designToPixels = stretchDesignOver({1024, 768}, frame->w, frame->h);
    t.width = frame->w;
    t.height = frame->h;
    t.surface = frame;
    return t;
}

void writeSolidPng(const std::string& dir, const std::string& name, int w, int h, Rgba color) {
    writePng(dir, name, w, h, [color](int) { return color; });
}

void writeSplitPng(const std::string& dir, const std::string& name, int w, int h, Rgba left,
                   Rgba right) {
    // An odd width gives the spare column to the right: at w = 5, columns 0 and 1 are left, 2 to 4
    // right.
    writePng(dir, name, w, h, [=](int x) { return x < w / 2 ? left : right; });
}

bool SceneApp::applicationDidFinishLaunching() {
    Director& d = Director::instance();
    d.setOpenGLView(GLView::createWithName("Glimmerwick"));
    d.getOpenGLView()->setDesignResolutionSize(1024, 768);
    if (build) d.runWithScene(build());
    return true;
}

void SceneApp::applicationDidEnterBackground() {
    ++backgrounds;
    Director::instance().stopAnimation();
}

void SceneApp::applicationWillEnterForeground() {
    ++foregrounds;
    Director::instance().startAnimation();
}

void SdlTest::SetUp() {
    // SDL reads these when its subsystems start, so they are set before any host exists; the 1
    // overrides values already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Director::instance().reset();
    Audio::instance().reset();
    Assets::instance().reset();
    JavaBridge::instance().reset();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = (std::filesystem::temp_directory_path() /
            ("gw-sdl-" + std::string(info->test_suite_name()) + "-" + info->name()))
               .string();
    // Clears what an interrupted run of the same test may have left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Assets::instance().addSearchPath(dir_);
    trace::setSink(&trace_);
}

void SdlTest::start(std::function<Scene*()> build, Size frameSize) {
    HostOptions options;
    options.headless = true;
    options.writable = dir_;
    options.frameSize = frameSize;
    host_ = std::make_unique<Host>(options);
    video_ = SoftwareVideo::attach(frameSize);
    ASSERT_NE(video_, nullptr);
    app.build = std::move(build);
    ASSERT_TRUE(host_->start(app));
    trace::setSink(&trace_);
    host_->frame();
}

Picture SdlTest::screenshot(const std::string& name) {
    std::string error;
    const std::string path = dir_ + "/" + name;
    // A failed command doesn't stop the test here.
    EXPECT_TRUE(host_->runCommand("screenshot " + path, error)) << error;
    return Picture::load(path);
}

void SdlTest::TearDown() {
    // Members would otherwise be destroyed in reverse order of declaration, video_ before host_.
    host_.reset();
    video_.reset();
    Director::instance().reset();
    Assets::instance().reset();
    JavaBridge::instance().reset();
    // trace_ dies with the fixture, so the global sink must let go of it first.
    trace::setSink(nullptr);
    std::filesystem::remove_all(dir_);
}

}  // namespace engine::testing
