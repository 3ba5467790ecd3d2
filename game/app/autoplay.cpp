#include "game/app/autoplay.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "game/shared/demo_finger.h"
#include "game/shared/globals.h"
#include "game/shared/level_table.h"

using engine::Vec2;

namespace {
// A level that runs longer than this (simulated) is given up and the demo moves on.
constexpr double kLevelTimeLimit = 600;
constexpr double kScreenTimeout = 30;

constexpr Vec2 kPlayButton{695, 367};
// The in-level panel's level-map button once the level-complete panel has unfolded.
constexpr Vec2 kLevelMapButton{60, 605};
constexpr double kPanelUnfolds = 1.0;

struct LevelResult {
    const LevelRow* level;
    double seconds = 0;
    int touches = 0;
    bool completed = false;
};

double now() {
    return engine::Director::instance().time();
}

bool showing(const char* sceneName) {
    engine::Scene* s = engine::Director::instance().getRunningScene();
    return s && s->getName() == sceneName;
}

bool screenTakesTouches(DemoFinger& finger, const char* sceneName) {
    return finger.waitFor([sceneName] { return showing(sceneName) && inputReachesScene(); },
                          kScreenTimeout);
}

void say(const std::string& line) {
    std::printf("autoplay: %s\n", line.c_str());
    std::fflush(stdout);
}

LevelResult playLevel(DemoFinger& finger, const LevelRow& level) {
    LevelResult result{&level};
    const double start = now();
    const int touchesBefore = finger.touches();
    finger.setDeadline(start + kLevelTimeLimit);

    finger.tap(level.icon);
    if (screenTakesTouches(finger, level.scene)) result.completed = level.demo(finger);
    result.completed = result.completed && isLevel_Done[level.level];
    result.seconds = now() - start;
    result.touches = finger.touches() - touchesBefore;
    finger.setDeadline(std::numeric_limits<double>::infinity());

    char line[160];
    std::snprintf(line, sizeof line, "level %d (%s) %s after %.1f s and %d touches", level.level,
                  level.place, result.completed ? "completed" : "NOT completed", result.seconds,
                  result.touches);
    say(line);

    // Back to the map from whatever scene the level ended on (dish washing moves on from its
    // chooser): the pulsing level-map button, or the back key when the level is stuck.
    if (!showing("Level_Screen")) {
        if (result.completed) {
            finger.wait(kPanelUnfolds);
            finger.tap(kLevelMapButton);
        } else {
            finger.backKey();
        }
    }
    return result;
}

void printTable(const std::vector<LevelResult>& results) {
    std::printf("\n%-6s %-10s %9s %8s  %s\n", "level", "place", "seconds", "touches", "completed");
    int done = 0;
    for (const LevelResult& r : results) {
        std::printf("%-6d %-10s %9.1f %8d  %s\n", r.level->level, r.level->place, r.seconds,
                    r.touches, r.completed ? "yes" : "no");
        done += r.completed ? 1 : 0;
    }
    std::printf("%d of %zu levels completed\n", done, results.size());
    std::fflush(stdout);
}
}  // namespace

int runAutoplay(engine::FrameDriver& driver) {
    DemoFinger finger(driver);
    say("title screen");
    if (!screenTakesTouches(finger, "Main_Screen")) {
        say("the title screen never took a touch");
        return 1;
    }
    finger.wait(1.0);  // the play button grows in
    finger.tap(kPlayButton);

    std::vector<LevelResult> results;
    for (const LevelRow& level : levelRows()) {
        if (!level.create || !level.demo) continue;
        if (!screenTakesTouches(finger, "Level_Screen")) {
            say("the level map never took a touch");
            results.push_back({&level});
            continue;
        }
        results.push_back(playLevel(finger, level));
    }
    printTable(results);
    for (const LevelResult& r : results)
        if (!r.completed) return 1;
    return 0;
}
