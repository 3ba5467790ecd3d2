/*
 * Checks what a start of the game leaves behind: the order of its trace lines, the keys in the
 * store, the globals, the view and the running scene. The tests put a store path or frame size
 * into `options` before startApp() and then read the trace and the engine's singletons. A later
 * run of the app is played by restartApp(), which carries over only the store file, while a second
 * startApp() or nativeLibraryStarted() shows what stays or is replaced inside one process.
 */
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/platform/application.h"
#include "engine/core/platform/store.h"
#include "engine/core/scene/director.h"
#include "game/app/GameApplication.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/shell_probe.h"

namespace {

class ShellStartupTest : public GameTest {
  protected:
    std::string storePath() const { return options.writable + "/store.json"; }

    // A new process on the same device: fresh globals, same store file.
    void restartApp() {
        // Both resets come before the start; done after it, they would wipe the flags and trace
        // lines the new run has just produced.
        resetGlobals();
        clearTrace();
        startApp();
    }
};

// Gives one expected trace line per level in rising order, so level 0 becomes `store
// "isLevelDone0" false`. Callers append them to a list for appearInOrder(), which makes the order
// of the writes part of the check.
std::vector<std::string> levelKeyWrites() {
    std::vector<std::string> lines;
    for (int level = 0; level < levelCount(); ++level)
        lines.push_back("store \"isLevelDone" + std::to_string(level) + "\" false");
    return lines;
}

// No store path is set here, unlike in the later-run tests, and the isFirst write is expected
// together with a false for each level.
TEST_F(ShellStartupTest, FirstRunRunsTheStartUpStepsInOrder) {
    startApp();

    std::vector<std::string> expected = {
        "android-log main",
        "rate-init",
        "ad-init",
        "ad-cache \"home\"",
        "ad-cache \"gameover\"",
        "ad-cache \"rewarded\"",
        "store \"isFirst\" true",
    };
    // On a first run the level keys are written before the music starts; the later-run test
    // expects them after it.
    for (const auto& write : levelKeyWrites()) expected.push_back(write);
    for (const char* line :
         {"log \"velmora(tempScreenSize Height 768.000000)\"", "music \"LEVEL SCREEN.mp3\" loop",
          "music-volume 0.30", "ad-listener bridge", "scene Main_Screen none"})
        expected.push_back(line);
    EXPECT_TRUE(appearInOrder(traceLines(), expected)) << trace();
    EXPECT_EQ(countTrace("scene "), 1);

    engine::KeyValueStore& store = engine::Director::instance().store();
    EXPECT_TRUE(store.getBool("isFirst"));
    for (int level = 0; level < levelCount(); ++level) {
        // has() tells a stored false from a key that was not written.
        EXPECT_TRUE(store.has(levelDoneKey(level))) << level;
        EXPECT_FALSE(store.getBool(levelDoneKey(level))) << level;
        EXPECT_FALSE(isLevel_Done[level]) << level;
    }
    EXPECT_DOUBLE_EQ(engine::Director::instance().getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(engine::Director::instance().getOpenGLView()->name(), "Glimmerwick");
    EXPECT_EQ(engine::Director::instance().getWinSize(), engine::Size(1024, 768));
}

TEST_F(ShellStartupTest, LaterRunWithTheSameStoreKeepsItsKeysAndStartsWithSound) {
    options.store = storePath();
    startApp();
    wait(2.1);
    tap({833, 280});  // sound off in the first run
    // If this tap missed the button, the sound heard in the second run would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(traced("music-volume 0.00"));

    restartApp();
    EXPECT_FALSE(traced("store \"isFirst\"")) << trace();
    // Only the title screen writes the level keys now, after the music has started.
    std::vector<std::string> expected = {"music-volume 0.30"};
    for (const auto& write : levelKeyWrites()) expected.push_back(write);
    EXPECT_TRUE(appearInOrder(traceLines(), expected)) << trace();
    // One write per level: a second pass over the keys in the same run would double the count.
    EXPECT_EQ(countTrace("store \"isLevelDone"), levelCount());
    EXPECT_FALSE(traced("music-volume 0.00"));
    EXPECT_NE(spriteShowing("MS_Btn_sound_on.png"), nullptr);
}

TEST_F(ShellStartupTest, StoredMarksFromAnEarlierRunAreClearedByTheTitleScreen) {
    options.store = storePath();
    // The unnamed stream is closed at the end of this statement, so the whole text is in the file
    // before startApp() runs.
    std::ofstream(storePath())
        << R"({"isFirst": true, "isLevelDone2": true, "isLevelDone5": true})";
    startApp();

    EXPECT_FALSE(traced("store \"isFirst\""));
    engine::KeyValueStore& store = engine::Director::instance().store();
    for (int level = 0; level < levelCount(); ++level) {
        EXPECT_FALSE(store.getBool(levelDoneKey(level))) << level;
        EXPECT_FALSE(isLevel_Done[level]) << level;
    }
}

TEST_F(ShellStartupTest, FrameSizeSetsTheDeviceFlagsAndTheScreenHeight) {
    struct Case {
        engine::Size frame;
        bool deviceClass;
    };
    // The flags need an exact pair of sides, either way round. 960 and 1136 both occur in rows
    // that give true, but 960 x 1136 gives false, and so does 1136 x 641, one point off.
    const Case cases[] = {
        {{640, 960}, true},   {{640, 1136}, true},  {{960, 640}, true},   {{960, 1704}, true},
        {{1136, 640}, true},  {{1704, 960}, true},  {{1280, 720}, false}, {{1024, 768}, false},
        {{1136, 641}, false}, {{960, 1136}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" +
                     std::to_string(int(c.frame.height)));
        options.frameSize = c.frame;
        // The trace must be cleared for each case because heights repeat: 960 is logged by the
        // first and the sixth, and an old line would pass for a new one.
        restartApp();
        EXPECT_EQ(isIphon4, c.deviceClass);
        EXPECT_EQ(isIphon5, c.deviceClass);
        EXPECT_FLOAT_EQ(heightY, c.frame.height);
        EXPECT_TRUE(traced("log \"velmora(tempScreenSize Height " +
                           std::to_string(int(c.frame.height)) + ".000000)\""));
        // The design area stays 1024 x 768 whatever the frame.
        EXPECT_EQ(engine::Director::instance().getWinSize(), engine::Size(1024, 768));
    }
}

TEST_F(ShellStartupTest, AnExistingViewIsKept) {
    // options.frameSize is left alone, so the flag and the height of 640 come from this view's own
    // size.
    engine::Director::instance().setOpenGLView(
        std::make_unique<engine::GLView>("already there", engine::Size{1136, 640}));
    startApp();
    EXPECT_EQ(engine::Director::instance().getOpenGLView()->name(), "already there");
    EXPECT_TRUE(isIphon4);
    EXPECT_FLOAT_EQ(heightY, 640);
}

TEST_F(ShellStartupTest, FishAreLoadedOnceEachIntoTheirOwnMaps) {
    struct Fish {
        engine::SkeletonMap* map;
        const char* key;
        const char* skeleton;
        const char* atlas;
    };
    // Five keys share three pairs of files: fish_4 uses those of fish_3, and fish_5 those of
    // fish_2.
    const Fish fish[] = {
        {&skeleRendererFish1, "fish_1", "fish_1.json", "fish_1.atlas"},
        {&skeleRendererFish2, "fish_2", "fish_2.json", "fish_2.atlas"},
        {&skeleRendererFish3, "fish_3", "fish_3.json", "fish_3.atlas"},
        {&skeleRendererFish4, "fish_4", "fish_3.json", "fish_3.atlas"},
        {&skeleRendererFish5, "fish_5", "fish_2.json", "fish_2.atlas"},
    };
    startApp();
    std::vector<engine::SkeletonAnimation*> first;
    for (const Fish& f : fish) {
        SCOPED_TRACE(f.key);
        ASSERT_EQ(f.map->size(), 1u);
        engine::SkeletonAnimation* renderer = f.map->at(f.key).get();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->data()->skeletonFile, f.skeleton);
        EXPECT_EQ(renderer->data()->atlasFile, f.atlas);
        EXPECT_FLOAT_EQ(renderer->data()->scale, 1.0f);
        // No parent yet: the renderer is held by its map and is not part of a scene.
        EXPECT_EQ(renderer->getParent(), nullptr);
        first.push_back(renderer);
    }
    EXPECT_NE(first[3], first[2]);  // same files, a renderer of its own

    // The native side re-created in the same process: the maps keep what they hold.
    startApp();
    // Addresses are compared because a renderer loaded again from the same files would match in
    // every field checked above.
    for (size_t i = 0; i < std::size(fish); ++i)
        EXPECT_EQ(fish[i].map->at(fish[i].key).get(), first[i]);
}

TEST_F(ShellStartupTest, TheAndroidEntryOwnsOneApplicationAndAsksForTheSurface) {
    // Starts from ones so that the sizes checked below can only have been set by the start.
    engine::Application::setGLContextAttrs({1, 1, 1, 1, 1, 1});
    startApp();
    GameApplication* first = currentGameApplication();
    const auto attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    nativeLibraryStarted();
    // `first` is only compared, not followed, since its object may be gone by now.
    EXPECT_NE(currentGameApplication(), first);
    EXPECT_EQ(engine::Application::instance(), currentGameApplication());
    EXPECT_EQ(countTrace("android-log main"), 2);
}

TEST_F(ShellStartupTest, BackgroundStopsTheLoopAndTheMusicUntilTheAppComesBack) {
    startApp();
    host().pause();
    EXPECT_TRUE(traced("music-pause"));
    wait(3);
    // Three seconds is far more than the 1.05 that bring the input on after the return, so a
    // missing line means the timers stood still.
    EXPECT_FALSE(traced("input on")) << "the title screen's timers ran in the background";

    host().resume();
    EXPECT_TRUE(traced("music-resume"));
    EXPECT_EQ(runningSceneName(), "Main_Screen");  // not rebuilt
    EXPECT_EQ(countTrace("scene "), 1);
    wait(1.05);
    EXPECT_TRUE(traced("input on"));
}

}  // namespace
