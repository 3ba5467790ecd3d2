#include "game/app/autoplay.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/platform/frame_driver.h"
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

std::vector<LevelResult> playLevel(DemoFinger& finger, const LevelRow& level,
                                   const std::function<void(const std::string&)>& told) {
    const double start = now();
    const int touchesBefore = finger.touches();
    finger.setDeadline(start + kLevelTimeLimit);

    const std::string picture = "level-" + std::to_string(level.level);
    bool passes = false;
    finger.passEnded = [&](const DemoFinger::Pass& pass) {
        passes = true;
        if (pass.completed && told) told(picture + "-" + pass.name);
    };
    bool completed = false;
    finger.tap(level.icon);
    if (screenTakesTouches(finger, level.scene)) completed = level.demo(finger);
    finger.passEnded = nullptr;
    if (completed && !passes && isLevel_Done[level.level] && told) told(picture);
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

int runAutoplay(engine::FrameDriver& driver, std::FILE* out,
                const std::function<void(const std::string&)>& completed) {
    report = out;
    DemoFinger finger(driver);
    say("title screen");
    if (!screenTakesTouches(finger, "Main_Screen") && !driver.quitRequested()) {
        say("the title screen never took a touch");
        return 1;
    }
    finger.wait(1.0);  // the play button grows in
    finger.tap(kPlayButton);

    std::vector<LevelResult> results;
    for (const LevelRow& level : levelRows()) {
        if (!level.create || !level.demo) continue;
        if (driver.quitRequested()) break;
        if (!screenTakesTouches(finger, "Level_Screen")) {
            if (driver.quitRequested()) break;
            say("the level map never took a touch");
            results.push_back({&level, level.place});
            continue;
        }
        for (LevelResult& r : playLevel(finger, level, completed)) results.push_back(std::move(r));
    }
    if (driver.quitRequested()) {
        // Stopped from outside: whatever the finger held is let go, and no table is printed
        // for a run that did not play every level.
        finger.lift();
        say("stopped");
        return 1;
    }
    printTable(results);
    for (const LevelResult& r : results)
        if (!r.completed) return 1;
    return 0;
}
