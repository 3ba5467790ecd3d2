/*
 * Builds and tears down the game around each test and turns the text trace into answers a test can
 * check. A test picks one of two starts: startApp runs the game's own application, while showScene
 * puts a given scene on a bare one. Both go through makeHost, which reads the options as they
 * stand at that moment, and both end with one frame already run.
 */
#include "tests/game/support/game_fixture.h"

#include <filesystem>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/audio.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/trace.h"
#include "game/app/GameApplication.h"
#include "game/app/asset_setup.h"
#include "game/services/BridgeClass.h"
#include "game/shared/globals.h"

namespace {
// The app's start-up without the title screen: the engine's services only.
class BareApplication : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override {
        auto& d = engine::Director::instance();
        d.setOpenGLView(engine::GLView::createWithName("Glimmerwick"));
        d.getOpenGLView()->setDesignResolutionSize(1024, 768);
        heightY = d.getOpenGLView()->getFrameSize().height;
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
}  // namespace

void GameTest::SetUp() {
    resetForFreshStart();
    options = {};
    options.headless = true;
    options.seed = 1;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    tempDir_ = (std::filesystem::temp_directory_path() /
                ("gw-" + std::string(info->test_suite_name()) + "-" + info->name()))
                   .string();
    std::filesystem::remove_all(tempDir_);
    // GoogleTest puts a slash in the names of parameterised tests, so the path can be several
    // directories deep.
    std::filesystem::create_directories(tempDir_);
    options.writable = tempDir_;
}

void GameTest::TearDown() {
    host_.reset();
    destroyGameApplication();
    app_.reset();
    engine::Director::instance().reset();
    // The sink points at a member of this fixture, which is destroyed after TearDown, so it has to
    // be cleared here.
    engine::trace::setSink(nullptr);
    std::filesystem::remove_all(tempDir_);
}

void GameTest::makeHost() {
    host_ = std::make_unique<engine::Host>(options);
    setUpGameAssets(options.assets);
    engine::trace::setSink(&traceText_);
}

void GameTest::createApplication() {
    nativeLibraryStarted();
}

void GameTest::startApp() {
    makeHost();
    createApplication();
    ASSERT_TRUE(currentGameApplication());
    ASSERT_TRUE(host_->start(*currentGameApplication()));
    engine::trace::setSink(&traceText_);
    host_->frame();
}

// The extra reference is given back only after runWithScene has been handed the scene.
void GameTest::showScene(engine::Scene* scene) {
    // A second host in one test drains the frame pool that still owns the new scene.
    scene->retain();
    makeHost();
    app_ = std::make_unique<BareApplication>();
    ASSERT_TRUE(host_->start(*app_));
    engine::trace::setSink(&traceText_);
    engine::Director::instance().runWithScene(scene);
    scene->release();
    host_->frame();
}

std::vector<std::string> GameTest::traceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(traceText_.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Counts lines, not occurrences, and searches after the first space: in "1.50 sound" the search
// starts at index 5, so "1.50" is not found. A line with no space is never counted.
int GameTest::countTrace(const std::string& needle) const {
    int n = 0;
    for (const auto& l : traceLines()) {
        auto sp = l.find(' ');
        if (sp != std::string::npos && l.find(needle, sp + 1) != std::string::npos) ++n;
    }
    return n;
}

// The closing quote in the needle keeps a voice "a1" from also counting "a12".
int GameTest::praises() const {
    int n = 0;
    for (const char* voice : BridgeClass::praiseVoices())
        n += countTrace("sound \"" + std::string(voice) + "\"");
    return n;
}

std::string GameTest::runningSceneName() const {
    auto* s = runningScene();
    return s ? s->getName() : std::string();
}
