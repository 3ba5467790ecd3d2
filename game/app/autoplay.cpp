#include "game/app/autoplay.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "game/scenes/level_demo.h"
#include "game/shared/demo_finger.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"

using engine::Vec2;

namespace {
// A level that runs longer than this (simulated) is given up and the demo moves on.
constexpr double kLevelTimeLimit = 600;
constexpr double kScreenTimeout = 30;

constexpr Vec2 kPlayButton{695, 367};

struct LevelResult {
    const LevelRow* level;
    std::string place;  // the level's place, or "place-pass" for a level played more than once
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

// Where the demo's lines go (null: nowhere).
std::FILE* report = stdout;

void say(const std::string& line) {
    if (!report) return;
    std::fprintf(report, "autoplay: %s\n", line.c_str());
    std::fflush(report);
}

// One result per pass of a level played more than once, else one for the level.
std::vector<LevelResult> resultsOf(DemoFinger& finger, const LevelRow& level, bool completed,
                                   double start, int touchesBefore) {
    std::vector<LevelResult> results;
    for (const DemoFinger::Pass& pass : finger.takePasses()) {
        results.push_back({&level, std::string(level.place) + "-" + pass.name, pass.endTime - start,
                           pass.touchesAtEnd - touchesBefore, pass.completed});
        start = pass.endTime;
        touchesBefore = pass.touchesAtEnd;
    }
    if (results.empty())
        results.push_back({&level, level.place, now() - start, finger.touches() - touchesBefore,
                           completed && isLevel_Done[level.level]});
    return results;
}

std::vector<LevelResult> playLevel(DemoFinger& finger, const LevelRow& level) {
    const double start = now();
    const int touchesBefore = finger.touches();
    finger.setDeadline(start + kLevelTimeLimit);

    bool completed = false;
    finger.tap(level.icon);
    if (screenTakesTouches(finger, level.scene)) completed = level.demo(finger);
    finger.setDeadline(std::numeric_limits<double>::infinity());
    const std::vector<LevelResult> results =
        resultsOf(finger, level, completed, start, touchesBefore);

    for (const LevelResult& r : results) {
        char line[160];
        std::snprintf(line, sizeof line, "level %d (%s) %s after %.1f s and %d touches",
                      level.level, r.place.c_str(), r.completed ? "completed" : "NOT completed",
                      r.seconds, r.touches);
        say(line);
    }
    // Back to the map from whatever scene the level ended on (dish washing moves on from its
    // chooser): the pulsing level-map button, or the back key when the level is stuck.
    returnToLevelMap(finger, results.back().completed);
    return results;
}

void printTable(const std::vector<LevelResult>& results) {
    if (!report) return;
    std::fprintf(report, "\n%-6s %-14s %9s %8s  %s\n", "level", "place", "seconds", "touches",
                 "completed");
    int done = 0;
    for (const LevelResult& r : results) {
        std::fprintf(report, "%-6d %-14s %9.1f %8d  %s\n", r.level->level, r.place.c_str(),
                     r.seconds, r.touches, r.completed ? "yes" : "no");
        done += r.completed ? 1 : 0;
    }
    std::fprintf(report, "%d of %zu levels completed\n", done, results.size());
    std::fflush(report);
}
}  // namespace

int runAutoplay(engine::FrameDriver& driver, std::FILE* out) {
    report = out;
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
            results.push_back({&level, level.place});
            continue;
        }
        for (LevelResult& r : playLevel(finger, level)) results.push_back(std::move(r));
    }
    printTable(results);
    for (const LevelResult& r : results)
        if (!r.completed) return 1;
    return 0;
}
