/*
 * Plays the title screen with taps and the back key, and reads the results from the trace, the
 * pictures showing and the globals. The tests start the app, wait until the buttons can be used,
 * tap, and look again after waits measured against the length of a press. Several clear the trace
 * just before the tap, because building the screen already writes lines of its own. The play, rate
 * and more-apps buttons and the back key turn input off for a while; the sound button does not.
 */
#include <string>
#include <vector>

#include "engine/core/platform/platform.h"
#include "game/app/java_stand_ins.h"
#include "game/services/BridgeClass.h"
#include "game/shared/globals.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/screen_points.h"
#include "tests/game/support/shell_probe.h"

namespace {

using engine::Vec2;

// Resting centres in design points. The first test compares them with the sprites, so a button
// that has moved shows up there and not just as taps that miss.
constexpr Vec2 kSound{833, 280};
constexpr Vec2 kRate{555, 280};
constexpr Vec2 kMoreApps{60, 715};
constexpr Vec2 kTitle{692, 626};

// Every button has slid or grown into its place by then.
constexpr double kEntranceOver = 2.6;

class ShellTitleTest : public GameTest {
  protected:
    // Counts since the last clearTrace(), and building the screen already adds one.
    int titleSounds() const { return countTrace("sound \"Tital_Sound_QVM.mp3\""); }
    // From a running title screen to a running level map and back to a new title screen.
    void throughTheMapBackToTheTitle() {
        // The first 0.45 s covers the press up to the scene change, the 1.1 s after it the
        // one-second fade. The asserts leave only this helper, so a calling test carries on after
        // a failure here.
        tap(kPlayButton);
        wait(0.45);
        ASSERT_EQ(runningSceneName(), "Level_Screen");
        wait(1.1);
        tap(kMapHomeButton);
        wait(0.45);
        ASSERT_EQ(runningSceneName(), "Main_Screen");
        wait(1.1);
    }
};

TEST_F(ShellTitleTest, ButtonsComeToRestAtTheirPlacesWhateverTheirHopPause) {
    struct Rest {
        const char* picture;
        Vec2 at;
    };
    const Rest rests[] = {{"MS_Title.png", kTitle},
                          {"MS_Play_Button.png", kPlayButton},
                          {"MS_Btn_sound_on.png", kSound},
                          {"Btn_Rate.png", kRate},
                          {"Btn_more_app.png", kMoreApps}};
    // Different seeds give different pauses before the first hop; some start hopping while
    // the button still slides in.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        options.seed = seed;
        startApp();
        wait(4.0);
        for (const Rest& r : rests) {
            SCOPED_TRACE(r.picture);
            engine::Sprite* s = spriteShowing(r.picture);
            ASSERT_NE(s, nullptr);
            // A hop changes only the height, so x has to match within 0.01. For the sound button
            // at y 280, heights from 279.99 to 285.01 pass.
            EXPECT_NEAR(s->getPositionX(), r.at.x, 0.01);
            // A hop lifts it by at most 5 points.
            EXPECT_GE(s->getPositionY(), r.at.y - 0.01);
            EXPECT_LE(s->getPositionY(), r.at.y + 5.01);
        }
    }
}

TEST_F(ShellTitleTest, ButtonsAtRestDoNotOverlap) {
    startApp();
    wait(4.0);
    std::vector<engine::Rect> boxes;
    for (const char* picture : {"MS_Title.png", "MS_Play_Button.png", "MS_Btn_sound_on.png",
                                "Btn_Rate.png", "Btn_more_app.png"})
        boxes.push_back(spriteShowing(picture)->getBoundingBox());
    for (size_t i = 0; i < boxes.size(); ++i) {
        // A picture with an empty box could not overlap anything, so the widths are checked before
        // the pairs.
        EXPECT_GE(boxes[i].size.width, 100) << i;
        // Starting at i + 1 takes each pair once, ten for five boxes, and keeps a box from being
        // tested against itself.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << i << " and " << j;
    }
}

TEST_F(ShellTitleTest, SoundButtonTogglesAfterItsTapSoundAndEveryTimeItIsTapped) {
    startApp();
    wait(kEntranceOver);
    struct Step {
        int isMusic;
        const char* music;
        const char* effects;
        const char* picture;
    };
    // The odd number of taps leaves the sound off, which the check on the next title screen relies
    // on.
    const Step steps[] = {
        {0, "music-volume 0.00", "effects-volume 0.00", "MS_Btn_sound_off.png"},
        {1, "music-volume 0.30", "effects-volume 1.00", "MS_Btn_sound_on.png"},
        {0, "music-volume 0.00", "effects-volume 0.00", "MS_Btn_sound_off.png"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.picture);
        // The first and third steps expect the same lines, so the trace of the earlier one must
        // not remain.
        clearTrace();
        tap(kSound);  // straight after the last one: there is no lock
        EXPECT_TRUE(appearInOrder(traceLines(), {"sound \"tap button.mp3\"", step.music}));
        EXPECT_TRUE(traced(step.effects));
        EXPECT_FALSE(traced("input off"));
        EXPECT_EQ(isMusic, step.isMusic);
        EXPECT_NE(spriteShowing(step.picture), nullptr);
        wait(0.1);
    }

    // Off stays off on the next title screen.
    throughTheMapBackToTheTitle();
    EXPECT_NE(spriteShowing("MS_Btn_sound_off.png"), nullptr);
    EXPECT_EQ(spriteShowing("MS_Btn_sound_on.png"), nullptr);
}

// A wobble lasts between 1.0 and 1.55 s: the tap at 1.0 adds no sound, and by 1.55 the opacity and
// scale are back and the next tap counts.
TEST_F(ShellTitleTest, TitleWobblesOnceUntilItsWobbleIsOver) {
    startApp();
    EXPECT_EQ(titleSounds(), 1);  // played when the screen is built
    wait(1.2);
    // The pointer is kept across the waits below, which works because the test does not leave this
    // screen.
    engine::Sprite* title = spriteShowing("MS_Title.png");

    tap(kTitle);
    EXPECT_EQ(titleSounds(), 2);
    EXPECT_EQ(title->getOpacity(), 250);
    wait(1.0);
    tap(kTitle);
    EXPECT_EQ(titleSounds(), 2);

    wait(0.55);
    EXPECT_EQ(title->getOpacity(), 255);
    EXPECT_FLOAT_EQ(title->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(title->getScaleY(), 1.0f);
    tap(kTitle);
    EXPECT_EQ(titleSounds(), 3);
}

TEST_F(ShellTitleTest, PlayFadesToTheLevelMapWithInputOffMeanwhile) {
    startApp();
    wait(1.5);
    clearTrace();
    tap(kPlayButton);
    EXPECT_TRUE(appearInOrder(
        traceLines(), {"sound \"MS_button.mp3\"", "sound \"tool_particle.mp3\"", "input off"}));
    engine::ParticleSystem* sparkle = firstParticleSystem();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->restarts(), 1);
    EXPECT_EQ(sparkle->getPosition(), kPlayButton);

    wait(0.1);
    tap(kPlayButton);  // during the press: input is off
    EXPECT_EQ(countTrace("sound \"MS_button.mp3\""), 1);

    // Together with the 0.1 above this makes 0.45 s since the press, the same span the helper
    // allows before it expects the new scene.
    wait(0.35);
    EXPECT_TRUE(traced("scene Level_Screen fade 1.000"));
    EXPECT_EQ(runningSceneName(), "Level_Screen");
}

TEST_F(ShellTitleTest, RateShowsThePromptAndGivesInputBackAfterThePress) {
    startApp();
    wait(kEntranceOver);
    clearTrace();
    tap(kRate);
    EXPECT_TRUE(
        appearInOrder(traceLines(), {"rate-prompt", "sound \"tap button.mp3\"", "input off"}));
    // The press still holds the input at 0.2 s, so the next tap is lost; at 0.45 s the input is
    // back and the same tap brings a second prompt.
    wait(0.2);
    tap(kRate);
    EXPECT_EQ(countTrace("rate-prompt"), 1);
    wait(0.25);
    EXPECT_TRUE(traced("input on"));
    tap(kRate);
    EXPECT_EQ(countTrace("rate-prompt"), 2);
}

TEST_F(ShellTitleTest, MoreAppsOpensTheStorePageAfterThePress) {
    startApp();
    wait(kEntranceOver);
    clearTrace();
    tap(kMoreApps);
    EXPECT_TRUE(appearInOrder(traceLines(), {"sound \"tap button.mp3\"", "input off"}));
    // The page must not open at the touch itself, only after the press has ended and input is on
    // again.
    EXPECT_FALSE(traced("url "));
    wait(0.45);
    const std::string url = std::string("url \"") + GW_MORE_GAMES_URL + "\"";
    EXPECT_STREQ(BridgeClass::moreGamesUrl, GW_MORE_GAMES_URL);
    EXPECT_TRUE(appearInOrder(traceLines(), {"input on", url})) << trace();
    EXPECT_EQ(countTrace("url "), 1);
}

TEST_F(ShellTitleTest, BackKeyAsksForTheExitPromptAndTheScreenWorksAgainIfThePlayerStays) {
    for (bool activityHasPrompt : {true, false}) {
        SCOPED_TRACE(activityHasPrompt ? "prompt found" : "prompt not found");
        engine::JavaBridge::instance().reset();
        if (activityHasPrompt) registerJavaStandIns();
        resetGlobals();
        startApp();
        wait(2.1);
        clearTrace();

        back();
        EXPECT_TRUE(traced("input off"));
        EXPECT_EQ(countTrace("java \"popup1\""), activityHasPrompt ? 1 : 0);
        // The prompt is up: the screen takes nothing.
        wait(0.5);
        back();
        tap(kSound);
        EXPECT_EQ(countTrace("java \"popup1\""), activityHasPrompt ? 1 : 0);
        EXPECT_FALSE(traced("sound \"tap button.mp3\""));

        // Declined: touches and the back key work again.
        wait(0.55);
        // Input is back 1.05 s after the first back key. The key pressed at 0.5 s neither asked
        // again nor wrote another `input off`, hence the counts of 2 at the end.
        EXPECT_TRUE(traced("input on"));
        tap(kSound);
        EXPECT_TRUE(traced("sound \"tap button.mp3\""));
        back();
        EXPECT_EQ(countTrace("java \"popup1\""), activityHasPrompt ? 2 : 0);
        EXPECT_EQ(countTrace("input off"), 2);
    }
}

TEST_F(ShellTitleTest, KeysOtherThanBackDoNothing) {
    registerJavaStandIns();
    startApp();
    wait(2.1);
    clearTrace();
    for (auto key : {engine::KeyCode::Escape, engine::KeyCode::Backspace, engine::KeyCode::Other})
        engine::Director::instance().getEventDispatcher().keyReleased(key);
    EXPECT_EQ(trace(), "");
}

}  // namespace
