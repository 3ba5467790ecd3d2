/*
 * Gives each engine test freshly reset singletons and a trace stamped with simulated time. Tests
 * start a scene, step the main loop by fixed frames, then read back what was traced, so results do
 * not depend on real time.
 */
#include "tests/engine/support/engine_fixture.h"

#include <cmath>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/audio.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/trace.h"

namespace engine::testing_support {

void EngineTest::SetUp() {
    Director::instance().reset();
    Audio::instance().reset();
    AdPlugin::instance().reset();
    Assets::instance().reset();
    trace::setSink(&trace_);
    trace::setClock([] { return Director::instance().time(); });
}

void EngineTest::TearDown() {
    Director::instance().reset();
    trace::setSink(nullptr);
    Assets::instance().reset();
}

Scene* EngineTest::startScene(Scene* s) {
    if (!s) s = Scene::create();
    Director::instance().runWithScene(s);
    frames(1);
    return s;
}

void EngineTest::frames(int count) {
    for (int i = 0; i < count; ++i) Director::instance().mainLoop(kFrame);
}

Sprite* EngineTest::sprite(const std::string& picture, Size size) {
    Assets::instance().setManifestSize(picture, size);
    return Sprite::create(picture);
}

std::vector<std::string> EngineTest::traceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(trace_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> EngineTest::traced(const std::string& kind) const {
    std::vector<std::string> found;
    for (const std::string& line : traceLines()) {
        auto space = line.find(' ');
        if (space == std::string::npos) continue;
        std::string rest = line.substr(space + 1);
        // The space keeps a kind from matching a longer word: "0.5 log hi" yields "log hi" for
        // "log" but nothing for "lo".
        if (rest == kind || rest.starts_with(kind + " ")) found.push_back(rest);
    }
    return found;
}

uint64_t frameOf(const std::string& traceLine) {
    // stod reads the leading time and ignores the rest. Rounding absorbs the digits lost in
    // printing: 0.0333 s times 60 is 1.998, which gives frame 2.
    return static_cast<uint64_t>(std::llround(std::stod(traceLine) / kFrame));
}

}  // namespace engine::testing_support
