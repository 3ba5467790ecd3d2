/*
 * Performs the same tap or back key twice on a freshly opened screen, once shortly before input
 * should open and once after, and searches the trace for its effect. Both the title screen and the
 * level map are covered.
 */
#include <string>

#include "game/app/java_stand_ins.h"
#include "game/screens/Level_Screen.h"
#include "tests/game/support/game_fixture.h"

namespace {

// A new screen takes no touch in its first second and no back key in its first two.
class ShellInputGateTest : public GameTest {
  protected:
    // The map is swapped in over a bare scene, and the frame that follows carries out the swap.
    void openScreen(bool levelMap) {
        registerJavaStandIns();
        if (!levelMap) return startApp();
        showScene(engine::Scene::create());
        engine::Director::instance().replaceScene(Level_Screen::createScene());
        host().frame();
    }
};

TEST_F(ShellInputGateTest, TouchesWaitOneSecondAndTheBackKeyTwo) {
    struct Case {
        const char* name;
        bool levelMap;
        bool backKey;
        float x, y;
        double opensAt;
        const char* evidence;
    };
    const Case cases[] = {
        {"title: play", false, false, 695, 367, 1.0, "sound \"MS_button.mp3\""},
        {"title: title", false, false, 692, 626, 1.0, "sound \"Tital_Sound_QVM.mp3\""},
        {"title: back key", false, true, 0, 0, 2.0, "java \"popup1\""},
        {"map: home", true, false, 70, 700, 1.0, "sound \"tap button.mp3\""},
        {"map: bedroom icon", true, false, 256, 459, 1.0, "sound \"tool_particle.mp3\""},
        {"map: back key", true, true, 0, 0, 2.0, "scene Main_Screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen(c.levelMap);
        auto act = [&] { c.backKey ? back() : tap({c.x, c.y}); };

        // With a gate at 1.0 the first act falls at 0.9 and the second at 1.4; with 2.0 they fall
        // at 1.9 and 2.4.
        wait(c.opensAt - 0.1);
        clearTrace();
        act();
        wait(0.5);  // anything the act would have started has shown by now
        EXPECT_FALSE(traced(c.evidence)) << trace();

        // Cleared again so that the evidence can come only from the second act.
        clearTrace();
        act();
        wait(0.5);
        EXPECT_TRUE(traced(c.evidence)) << trace();
    }
}

}  // namespace
