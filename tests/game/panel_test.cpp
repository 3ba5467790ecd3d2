/*
 * Opens a host scene, taps the settings button and checks how the level map, sound and share
 * buttons unfold from it, when each menu takes a tap and which taps fall through to the scene.
 * Most checks depend on time, because one tap starts moves and locks of different lengths, so the
 * waits in a test add up from its last tap. Results are read from the nodes, from globals such as
 * isMusic and from the trace, which is cleared wherever older lines would spoil a check. The share
 * tests also swap in a recording renderer and a Java method of their own, to see the picture taken
 * first and the share requested later.
 */
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "engine/core/platform/platform.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/render.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "tests/game/support/panel_host_fixture.h"

namespace {

using engine::Vec2;

// Name and signature together identify the Java method; the signature stands for one String
// argument and no result.
constexpr const char* kShareMethod = "ShareImageAndroidJNI";
constexpr const char* kShareSignature = "(Ljava/lang/String;)V";

// Places of the panel's buttons in the usual column (layout 1).
constexpr Vec2 kSettings{60, 710};
// Each place is 105 points below the one before: 710, 605, 500, 395. They repeat the row for
// how_open 1 in the layout test, so the two must change together.
constexpr Vec2 kLevelMap{60, 605};
constexpr Vec2 kSound{60, 500};
constexpr Vec2 kShare{60, 395};

// The tolerance absorbs float rounding left at the end of a move; it is far too small to hide a
// button that is still travelling.
void expectAt(const engine::Node* node, Vec2 p, float tolerance = 0.01f) {
    EXPECT_NEAR(node->getPositionX(), p.x, tolerance);
    EXPECT_NEAR(node->getPositionY(), p.y, tolerance);
}

// The panel is reached through a global pointer read at each call, so panel() must be called again
// after another scene opens; a reference kept from before belongs to the earlier panel.
class PanelTest : public PanelHostTest {
  protected:
    setting_panel& panel() { return *stn_PanelTest; }
    // A tap that a busy button takes and drops adds no sound, so this count tells an accepted tap
    // from a swallowed one.
    int tapSounds() const { return countTrace("sound \"tap button.mp3\""); }
    size_t touchesAtScene() { return hostScene().touchesReceived.size(); }
};

// The menus start stacked on the settings button and must end at the places of their layout, with
// the settings button itself unmoved.
TEST_F(PanelTest, ButtonsUnfoldOutOfTheSettingsButtonByLayout) {
    struct Row {
        int how_open;
        Vec2 settings, level, sound, share;
    };
    // Layout 0 unfolds to the right along y 698; layouts 1 and 2 unfold downwards, in steps of 105
    // and 100 points. In layout 5 all places coincide, so the panel opens without any button
    // changing place.
    const Row rows[] = {
        {0, {60, 698}, {157, 698}, {259, 698}, {363, 698}},
        {1, {60, 710}, {60, 605}, {60, 500}, {60, 395}},
        {2, {950, 718}, {950, 618}, {950, 518}, {950, 418}},
        {5, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("how_open " + std::to_string(row.how_open));
        // Set before the scene opens, since the folded places checked right after the opening
        // already depend on it.
        how_open = row.how_open;
        openHostSceneReady();
        setting_panel& p = panel();
        for (engine::Menu* m : {p.settingsMenu, p.levelMenu, p.soundMenu, p.shareMenu})
            expectAt(m, row.settings);
        // The settings menu has the highest order, so it lies over the other three while they are
        // stacked in one place.
        EXPECT_EQ(p.settingsMenu->getLocalZOrder(), 100);
        EXPECT_EQ(p.shareMenu->getLocalZOrder(), 99);
        EXPECT_EQ(p.levelMenu->getLocalZOrder(), 98);
        EXPECT_EQ(p.soundMenu->getLocalZOrder(), 97);

        // Ten points off the centre is still on the button. In layout 5 this makes the touch (10,
        // 10), inside the screen instead of on its very corner.
        tap({row.settings.x + 10, row.settings.y + 10});
        wait(0.6);
        EXPECT_TRUE(p.settingsOpen);
        expectAt(p.settingsMenu, row.settings);
        expectAt(p.levelMenu, row.level);
        expectAt(p.soundMenu, row.sound);
        expectAt(p.shareMenu, row.share);
    }
}

TEST_F(PanelTest, UnfoldingBouncesIntoPlaceAndFoldingBacksOffFirst) {
    openHostSceneReady();
    const engine::Menu* level = panel().levelMenu;

    tap(kSettings);
    wait(11 * kFrame);  // a bounce reaches the end a little past a third of the way
    EXPECT_NEAR(level->getPositionY(), kLevelMap.y, 2.0f);
    // That makes 18 of the 30 frames stepped here, or 0.6 of the way. A standard bounce-out curve
    // is at about 0.77 there, which leaves the button some 24 points short of its place, hence the
    // margin of 15.
    wait(7 * kFrame);
    EXPECT_GT(level->getPositionY(), kLevelMap.y + 15);  // bounced back up
    wait(12 * kFrame);
    expectAt(level, kLevelMap);

    // Lets the settings button's lock run out; a tap during the lock would reach the scene and
    // fold nothing.
    wait(0.2);
    tap(kSettings);
    wait(6 * kFrame);
    // Folding leads up from 605 to 710, so a value below 605 shows the backward swing at the
    // start.
    EXPECT_LT(level->getPositionY(), kLevelMap.y);  // first moves away from the settings button
    wait(24 * kFrame);
    expectAt(level, kSettings);
    EXPECT_FALSE(panel().settingsOpen);
}

// Two different locks are told apart by where a refused tap ends up: with the menu off the scene
// receives it, with the button merely busy nobody does.
TEST_F(PanelTest, SettingsButtonTakesNoNewTapUntilItsLockEnds) {
    openHostSceneReady();
    tap(kSettings);
    EXPECT_TRUE(panel().settingsOpen);
    EXPECT_EQ(tapSounds(), 1);

    // Its menu is off for 0.6 s after a tap: the tap falls through to the scene.
    wait(0.3);
    tap(kSettings);
    EXPECT_TRUE(panel().settingsOpen);
    EXPECT_EQ(touchesAtScene(), 1u);

    // Together with the wait before, 0.6 s have passed since the first tap, so the menu is on
    // again and this tap folds the column.
    wait(0.3);
    tap(kSettings);
    EXPECT_FALSE(panel().settingsOpen);
    EXPECT_EQ(tapSounds(), 2);

    // Folding keeps the button busy for 0.7 s: from 0.6 s its menu takes the tap and drops it.
    wait(0.65);
    tap(kSettings);
    EXPECT_FALSE(panel().settingsOpen);
    EXPECT_EQ(tapSounds(), 2);
    EXPECT_EQ(touchesAtScene(), 1u);

    // 0.65 + 0.1 = 0.75 s after the folding tap, past the 0.7 s for which the button is busy.
    wait(0.1);
    tap(kSettings);
    EXPECT_TRUE(panel().settingsOpen);
}

TEST_F(PanelTest, FoldedButtonsStayOffUnderTheSettingsButton) {
    openHostSceneReady();
    tap(kSettings);
    wait(0.6);
    tap(kSettings);
    // Longer than the 0.7 s of folding, so the menus are checked at rest.
    wait(1.0);
    for (engine::Menu* m : {panel().levelMenu, panel().soundMenu, panel().shareMenu}) {
        EXPECT_FALSE(m->isEnabled());
        expectAt(m, kSettings);
    }
    // Where the sound button stood, the scene gets the tap now.
    tap(kSound);
    EXPECT_EQ(touchesAtScene(), 1u);
    EXPECT_EQ(isMusic, 1);
}

TEST_F(PanelTest, TapsReachTheSceneOnlyWhereNoEnabledVisibleButtonTakesThem) {
    openHostSceneReady();
    tap(kSettings);
    // Unfolding: the three buttons are off until 0.6 s after the tap.
    wait(0.55);
    tap(kSound);
    EXPECT_EQ(touchesAtScene(), 1u);
    EXPECT_EQ(isMusic, 1);

    // 0.55 + 0.05 s reaches the 0.6 s at which the unfolded buttons come on, so the same tap now
    // switches the sound and the scene's count stays at 1.
    wait(0.05);
    tap(kSound);
    EXPECT_EQ(touchesAtScene(), 1u);
    EXPECT_EQ(isMusic, 0);

    // A tool in hand hides the panel: its buttons let every tap through.
    panel().Hide_Panal();
    // Three taps on three hidden buttons raise the scene's count from 1 to 4. The column still
    // counts as open: hiding does not fold it.
    for (Vec2 p : {kSettings, kSound, kShare}) tap(p);
    EXPECT_EQ(touchesAtScene(), 4u);
    EXPECT_EQ(isMusic, 0);
    EXPECT_TRUE(panel().settingsOpen);

    // Showing the panel needs no new unfolding and no wait: the sound button works with the very
    // next tap.
    panel().Show_Panal();
    tap(kSound);
    EXPECT_EQ(touchesAtScene(), 4u);
    EXPECT_EQ(isMusic, 1);

    const Vec2 empty{500, 300};
    tap(empty);
    ASSERT_EQ(touchesAtScene(), 5u);
    EXPECT_NEAR(hostScene().touchesReceived.back().x, empty.x, 0.01f);
    EXPECT_NEAR(hostScene().touchesReceived.back().y, empty.y, 0.01f);
}

TEST_F(PanelTest, SoundSettingIsCarriedIntoTheNextLevelsPanel) {
    openHostSceneReady();
    tap(kSettings);
    wait(0.6);
    // Cleared so that the volume lines below can only come from this tap, not from the opening of
    // the scene.
    clearTrace();
    tap(kSound);
    EXPECT_EQ(isMusic, 0);
    EXPECT_EQ(panel().soundItem->normalImage(), "Btn_sound_off.png");
    EXPECT_TRUE(traced("effects-volume 0.00"));
    EXPECT_TRUE(traced("music-volume 0.00"));

    // Cleared again: the zero volumes must now come from the new panel, which applies the stored
    // setting when it opens.
    clearTrace();
    openHostSceneReady();
    setting_panel& next = panel();
    EXPECT_EQ(next.soundItem->normalImage(), "Btn_sound_off.png");
    EXPECT_EQ(next.soundItem->pressedImage(), "Btn_sound_off.png");
    EXPECT_TRUE(traced("effects-volume 0.00"));
    EXPECT_TRUE(traced("music-volume 0.00"));

    // Back on: only the normal picture follows; the pressed one stays as built.
    tap(kSettings);
    wait(0.6);
    tap(kSound);
    EXPECT_EQ(isMusic, 1);
    EXPECT_EQ(next.soundItem->normalImage(), "Btn_sound_on.png");
    EXPECT_EQ(next.soundItem->pressedImage(), "Btn_sound_off.png");
    EXPECT_TRUE(traced("effects-volume 1.00"));
    // Music comes back at 0.30 while effects return to 1.00, so switching the sound on does not
    // set both to the same volume.
    EXPECT_TRUE(traced("music-volume 0.30"));
}

TEST_F(PanelTest, LevelMapButtonOpensTheMapAtOnceAfterItsPress) {
    openHostSceneReady();
    tap(kSettings);
    wait(0.6);
    tap(kLevelMap);
    EXPECT_TRUE(traced("sound-stop-all"));
    // The other buttons go off with the tap itself, before the scene changes, so no second choice
    // can be made meanwhile.
    EXPECT_FALSE(panel().soundMenu->isEnabled());
    wait(0.1);
    EXPECT_EQ(runningSceneName(), "Panel_Test_Scene");
    // The map appears between 0.1 and 0.25 s after the tap. The trace then shows it opened without
    // a transition, unlike the fade after the back key.
    wait(0.15);
    EXPECT_EQ(runningSceneName(), "Level_Screen");
    EXPECT_EQ(countTrace("scene Level_Screen none"), 1);
}

TEST_F(PanelTest, BackKeyLeadsToTheMapWithAFadeFromTwoSeconds) {
    openHostScene();
    // Time counts from the opening of the scene: back at 1.9 s must do nothing, and 0.1 s later
    // the level is still running.
    wait(1.9);
    back();
    wait(0.1);
    EXPECT_EQ(runningSceneName(), "Panel_Test_Scene");

    // Folded or open, the back key inside a level goes to the map.
    wait(0.1);
    tap(kSettings);
    back();
    // The key is taken only once: the panel stops listening at the press, before the next frame
    // brings the map.
    EXPECT_FALSE(panel().isKeyboardEnabled());
    host().frame();
    EXPECT_EQ(runningSceneName(), "Level_Screen");
    EXPECT_EQ(countTrace("scene Level_Screen fade 1.000"), 1);
}

TEST_F(PanelTest, LevelEndOpensTheColumnWithAPulsingLevelMapButton) {
    openHostSceneReady();
    panel().OpenSetting_Pannal();
    wait(0.6);
    EXPECT_TRUE(panel().settingsOpen);
    expectAt(panel().levelMenu, kLevelMap);
    EXPECT_TRUE(panel().levelMenu->isEnabled());

    const engine::MenuItemImage* level = panel().levelItem;
    // The pulse takes 2 s, counted from the call: 0.6 + 0.4 = 1 s finds the small end at 0.9, 2 s
    // the full size, and 13 s the small end again, which shows that it repeats.
    wait(0.4);
    EXPECT_NEAR(level->getScaleX(), 0.9f, 0.001f);
    wait(1.0);
    EXPECT_NEAR(level->getScaleX(), 1.0f, 0.001f);
    wait(11.0);
    EXPECT_NEAR(level->getScaleX(), 0.9f, 0.001f);

    tap(kLevelMap);
    wait(0.25);
    EXPECT_EQ(runningSceneName(), "Level_Screen");
}

// With the column already open there is nothing to unfold, so the menus get no actions and stay
// enabled. The one new action runs on the level map item, not on its menu.
TEST_F(PanelTest, LevelEndOnAnOpenColumnOnlyAddsThePulse) {
    openHostSceneReady();
    tap(kSettings);
    wait(1.0);
    const int taps = tapSounds();
    panel().OpenSetting_Pannal();
    EXPECT_EQ(panel().settingsItem->getNumberOfRunningActions(), 0);
    for (engine::Menu* m : {panel().levelMenu, panel().soundMenu, panel().shareMenu}) {
        EXPECT_EQ(m->getNumberOfRunningActions(), 0);
        EXPECT_TRUE(m->isEnabled());
    }
    EXPECT_EQ(panel().levelItem->getNumberOfRunningActions(), 1);
    EXPECT_EQ(tapSounds(), taps);
}

// Records what a screenshot would show: every picture drawn, seen through its ancestors'
// visibility, and the scene layer's vertical scale at that moment.
class RecordingRenderer : public engine::Renderer {
  public:
    // Ordinary frames are ignored; only pictures requested through drawInto are recorded.
    void drawFrame(const engine::FrameLayout&) override {}
    bool readFrame(engine::Image&) override { return false; }
    // Leaves the image untouched but reports success, which is enough for the screenshot to be
    // written as a file.
    bool drawInto(engine::Node* root, engine::Image&) override {
        ++draws;
        // Only the latest drawing is kept, while draws goes on counting, so a test can tell that
        // there was just one.
        pictures.clear();
        collectVisible(root);
        const auto& kids = root->getChildren();
        if (!kids.empty()) {
            // The scene's first child is taken as its layer; its scale and pause are copied now
            // because they change again after the shot.
            layerScaleY = kids.front()->getScaleY();
            layerPaused = kids.front()->isPaused();
        }
        return true;
    }

    int draws = 0;
    std::set<std::string> pictures;
    float layerScaleY = 0;
    bool layerPaused = false;

  private:
    void collectVisible(engine::Node* node) {
        // Stopping at a hidden node leaves out its whole subtree, so hiding the panel is enough to
        // keep its buttons out, even though each is visible by its own flag.
        if (!node->isVisible()) return;
        if (!node->picture().empty()) pictures.insert(node->picture());
        for (engine::Node* child : node->getChildren()) collectVisible(child);
    }
};

class PanelShareTest : public PanelTest {
  protected:
    // A banner of 96 px on a 768 px window squeezes every screen to 7/8 of its height.
    void showBanner() {
        // (768 - 96) / 768 = 0.875. The squeeze is applied by a frame, so one is stepped before it
        // is checked.
        engine::AdPlugin::instance().setAvailable("home", true);
        engine::AdPlugin::instance().setBannerHeight(96);
        adShown = true;
        wait(kFrame);
        ASSERT_NEAR(hostScene().getScaleY(), 0.875f, 0.001f);
    }
    void registerShareStandIn() {
        engine::JavaBridge::instance().registerStaticMethod(
            activityClassPath, kShareMethod, kShareSignature,
            [this](const std::optional<std::string>& arg) { sharedArgument = arg; });
    }
    // The player taps the buttons where they are drawn, squeezed with the scene.
    void tapOnScreen(Vec2 inScene) { tap(hostScene().convertToWorldSpace(inScene)); }
    // Opens the column, waits until its buttons are on, then clears the trace so that the tests
    // count only what the share tap causes.
    void tapShare() {
        tapOnScreen(kSettings);
        wait(0.6);
        clearTrace();
        tapOnScreen(kShare);
    }
    std::string screenshotPath() const {
        return engine::Platform::instance().writablePath() + "ScreenShot.png";
    }

    RecordingRenderer renderer;
    std::optional<std::string> sharedArgument;
};

TEST_F(PanelShareTest, ScreenshotShowsTheSceneAtFullHeightWithoutThePanel) {
    openHostSceneReady();
    engine::Director::instance().setRenderer(&renderer);
    registerShareStandIn();
    showBanner();
    tapShare();

    // The order matters: the layer is paused, unsqueezed and without its panel while drawn, and
    // the panel is visible again by the time the tap returns.
    ASSERT_EQ(renderer.draws, 1);
    EXPECT_FLOAT_EQ(renderer.layerScaleY, 1.0f);
    EXPECT_TRUE(renderer.layerPaused);
    EXPECT_TRUE(renderer.pictures.count(Panel_Test_Scene::kBackgroundPicture));
    for (const char* button : {"Btn_setting.png", "Btn_share.png", "Btn_Menu.png",
                               "Btn_sound_on.png", "Btn_sound_off.png"})
        EXPECT_FALSE(renderer.pictures.count(button)) << button;
    EXPECT_TRUE(panel().isVisible());

    EXPECT_TRUE(std::filesystem::exists(screenshotPath()));
    EXPECT_EQ(countTrace("png \"" + screenshotPath() + "\""), 1);
    EXPECT_EQ(countTrace("log \"File path ::  " + screenshotPath() + "\""), 1);

    // While the scene is paused it keeps its full height; the share then squeezes it again.
    wait(5 * kFrame);
    EXPECT_FLOAT_EQ(hostScene().getScaleY(), 1.0f);
    EXPECT_FALSE(sharedArgument);
    // The share falls between the fifth and the seventh frame after the tap; only then does the
    // scene resume, take the banner's squeeze again and pass on the file name without its folder.
    wait(2 * kFrame);
    EXPECT_FALSE(hostScene().isPaused());
    EXPECT_NEAR(hostScene().getScaleY(), 0.875f, 0.001f);
    EXPECT_EQ(sharedArgument, "ScreenShot.png");
    EXPECT_EQ(countTrace("java \"ShareImageAndroidJNI\" \"ScreenShot.png\""), 1);
}

// No recording renderer is set here, so no file is written; the path is still logged and the share
// still requested after the same short pause.
TEST_F(PanelShareTest, ShareIsRequestedEvenWhenNoPictureCanBeWritten) {
    openHostSceneReady();
    registerShareStandIn();
    tapShare();
    EXPECT_FALSE(std::filesystem::exists(screenshotPath()));
    EXPECT_FALSE(traced("png "));
    EXPECT_EQ(countTrace("log \"File path ::  " + screenshotPath() + "\""), 1);

    wait(0.1 + kFrame);
    EXPECT_EQ(sharedArgument, "ScreenShot.png");
    EXPECT_EQ(countTrace("java \"ShareImageAndroidJNI\" \"ScreenShot.png\""), 1);
    EXPECT_FALSE(hostScene().isPaused());
}

}  // namespace
