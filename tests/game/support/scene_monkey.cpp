#include "tests/game/support/scene_monkey.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/core/scene/director.h"
#include "engine/headless/host.h"
#include "game/app/java_stand_ins.h"
#include "game/shared/demo_finger.h"
#include "game/shared/globals.h"
#include "tests/game/support/child_monkey.h"
#include "tests/game/support/input_watch.h"

namespace {

// `make test` runs a short slice; `make soak` sets both through the environment.
int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    const int n = value ? std::atoi(value) : 0;
    return n > 0 ? n : fallback;
}
const int kSeeds = fromEnvironment("GW_MONKEY_SEEDS", 2);
const int kEvents = fromEnvironment("GW_MONKEY_EVENTS", 1000);

constexpr double kIdleAfterPlay = 3.0;
constexpr double kWayToTheMap = 20.0;
constexpr double kLevelTimeLimit = 600;

// Each scene gets seeds of its own, so no two scenes replay the same child.
uint32_t seedFor(const std::string& scene, int n) {
    uint32_t h = 2166136261u;
    for (char c : scene) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h + static_cast<uint32_t>(n);
}

double now() {
    return engine::Director::instance().time();
}

double allowanceOf(const std::string& name) {
    for (const MonkeyScene& scene : monkeyScenes())
        if (scene.name == name) return scene.longestGate;
    return MonkeyScene{}.longestGate;
}

// One row per scene, printed when the test program ends: the soak's report.
struct SceneRow {
    int seeds = 0;
    long events = 0;
    double longestOff = 0;
    int completed = 0;
    bool hasDemo = false;
};
std::map<std::string, SceneRow>& sceneRows() {
    static std::map<std::string, SceneRow> rows;
    return rows;
}
class SceneTable : public ::testing::Environment {
  public:
    void TearDown() override {
        if (sceneRows().empty()) return;
        std::printf("monkey: %-18s %6s %9s %14s  %s\n", "scene", "seeds", "events", "longest off s",
                    "completed after");
        for (const auto& [name, row] : sceneRows()) {
            char completed[32] = "-";
            if (row.hasDemo)
                std::snprintf(completed, sizeof completed, "%d of %d", row.completed, row.seeds);
            std::printf("monkey: %-18s %6d %9ld %14.2f  %s\n", name.c_str(), row.seeds, row.events,
                        row.longestOff, completed);
        }
        std::fflush(stdout);
    }
};
const auto* const kSceneTable = ::testing::AddGlobalTestEnvironment(new SceneTable);

}  // namespace

void PrintTo(const MonkeyCase& c, std::ostream* os) {
    *os << c.scene.name << " seed " << c.seedNumber;
}

std::string monkeyCaseName(const ::testing::TestParamInfo<MonkeyCase>& info) {
    return info.param.scene.name + "_seed" + std::to_string(info.param.seedNumber);
}

std::vector<MonkeyCase> monkeyCases(const std::vector<MonkeyScene>& scenes) {
    std::vector<MonkeyCase> cases;
    for (const MonkeyScene& scene : scenes)
        for (int n = 1; n <= kSeeds; ++n) cases.push_back({scene, n});
    return cases;
}

void SceneMonkeyTest::SetUp() {
    GameTest::SetUp();
    registerJavaStandIns();
    options.seed = seed();
}

uint32_t SceneMonkeyTest::seed() const {
    return seedFor(scene().name, GetParam().seedNumber);
}

// One step of the way back to the monkey's own scene, as a child would take it.
void SceneMonkeyTest::towardsTheScene() {
    const std::string running = runningSceneName();
    if (scene().name == "Main_Screen") {
        back();  // a level goes back to the map, the map to the title screen
    } else if (running == "Main_Screen") {
        tap(kPlayButton);
    } else if (running == "Level_Screen" && scene().level >= 0) {
        tap(scene().icon);
    } else if (!scene().via.empty() && running == scene().via) {
        tap(scene().viaButton);
    } else {
        back();
    }
    wait(0.5);
}

// The back key until the level map runs; on the title screen, whose back key asks to
// leave the app, its Play button.
bool SceneMonkeyTest::backKeyLeadsToTheMap() {
    const double until = now() + kWayToTheMap;
    while (runningSceneName() != "Level_Screen" || !inputReachesScene()) {
        if (now() > until) return false;
        if (runningSceneName() == "Main_Screen" && inputReachesScene()) {
            tap(kPlayButton);
        } else {
            back();
        }
        wait(0.5);
    }
    return true;
}

// The self-playing demo opens the level from the map and completes it.
bool SceneMonkeyTest::demoCompletesTheLevel() {
    DemoFinger finger(host());
    finger.setDeadline(now() + kLevelTimeLimit);
    auto showing = [&](const std::string& name) {
        return finger.waitFor(
            [this, &name] { return runningSceneName() == name && inputReachesScene(); }, 30);
    };
    finger.tap(scene().icon);
    if (!scene().via.empty()) {
        if (!showing(scene().via)) return false;
        finger.tap(scene().viaButton);
    }
    const bool opened = showing(scene().name);
    return opened && scene().demo(finger) && isLevel_Done[scene().level];
}
void SceneMonkeyTest::childCanNeitherStickNorBreakTheScene() {
    if (!scene().built) GTEST_SKIP() << scene().name << " is not built yet";
    startApp();
    InputWatch watch(host(), allowanceOf);
    ChildMonkey monkey(host(), seed());
    int ways = 0;  // steps back to the scene, each an event too
    while (monkey.events() + ways < kEvents) {
        if (runningSceneName() != scene().name && inputReachesScene()) {
            towardsTheScene();
            ++ways;
        } else {
            monkey.step();
        }
    }
    EXPECT_EQ(watch.overrun, "") << "input off longer than the scene allows";
    EXPECT_TRUE(watch.screensSeen.count(scene().name)) << "the monkey never got into the scene";

    wait(kIdleAfterPlay);
    EXPECT_TRUE(engine::Director::instance().getEventDispatcher().isEnabled())
        << "input off on " << runningSceneName();
    ASSERT_TRUE(backKeyLeadsToTheMap()) << "stuck on " << runningSceneName();

    SceneRow& row = sceneRows()[scene().name];
    row.seeds += 1;
    row.events += kEvents;
    row.longestOff = std::max(row.longestOff, watch.longestOff);
    if (scene().demo) {
        row.hasDemo = true;
        const bool completed = demoCompletesTheLevel();
        row.completed += completed ? 1 : 0;
        EXPECT_TRUE(completed) << "the demo could not complete " << scene().name
                               << " after the monkey";
    }
}
