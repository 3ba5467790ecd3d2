#include "engine/headless/host.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/audio.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/render.h"
#include "engine/core/store.h"
#include "engine/core/trace.h"

namespace engine {

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() {
    Director::instance().reset();
    trace::flush();
    trace::setSink(nullptr);
}

bool Host::start(Application& app) {
    app_ = &app;
    Director& d = Director::instance();
    if (options_.trace) {
        traceOut_ = &std::cout;
        trace::setSink(traceOut_);
    }
    trace::setClock([] { return Director::instance().time(); });
    if (options_.seed) seedRandom(*options_.seed);
    if (!options_.writable.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.writable, ec);
        Platform::instance().setWritablePath(options_.writable);
    }
    for (const auto& dir : options_.assets) Assets::instance().addSearchPath(dir);
    Platform::instance().setFrameSize(options_.frameSize.width, options_.frameSize.height);
    d.setStore(std::make_unique<KeyValueStore>(options_.store));
    app.initGLContextAttrs();
    bool ok = app.applicationDidFinishLaunching();
    frameSeconds_ = d.getAnimationInterval() > 0 ? d.getAnimationInterval() : 1.0 / 60;
    return ok;
}

void Host::frame() {
    Director::instance().mainLoop(frameSeconds_);
    if (afterFrame) afterFrame();
    if (Director::instance().hasEnded()) quit_ = true;
}

void Host::wait(double seconds) {
    long frames = std::lround(seconds / frameSeconds_);
    for (long i = 0; i < frames && !quit_; ++i) frame();
}

void Host::touchDown(Vec2 p, int id) {
    Director& d = Director::instance();
    d.getEventDispatcher().touchBegan(id, d.convertToView(p));
}
void Host::touchMove(Vec2 p, int id) {
    Director& d = Director::instance();
    d.getEventDispatcher().touchMoved(id, d.convertToView(p));
}
void Host::touchUp(Vec2 p, int id) {
    Director& d = Director::instance();
    d.getEventDispatcher().touchEnded(id, d.convertToView(p));
}
void Host::tap(Vec2 p) {
    touchDown(p);
    touchUp(p);
}
void Host::drag(Vec2 from, Vec2 to, int moves) {
    touchDown(from);
    for (int i = 1; i <= moves; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(moves);
        touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    touchUp(to);
}
void Host::backKey() {
    Director::instance().getEventDispatcher().keyReleased(KeyCode::Back);
}
void Host::pause() {
    Director::instance().settleFrame();
    if (app_) app_->applicationDidEnterBackground();
}
void Host::resume() {
    Director::instance().settleFrame();
    if (app_) app_->applicationWillEnterForeground();
}
void Host::dump() {
    dumpScene();
}

bool Host::screenshot(const std::string& path) {
    Renderer* r = Director::instance().getRenderer();
    Image image;
    if (!r || !r->readFrame(image)) {
        log("screenshot: no renderer in this build, \"%s\" not written", path.c_str());
        return false;
    }
    if (!savePng(image, path)) {
        log("screenshot: could not write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

namespace {
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// dump and echo answer on standard output even when the trace is off.
template <typename F>
void withTraceShown(F&& f) {
    if (trace::enabled()) return f();
    trace::setSink(&std::cout);
    f();
    trace::flush();
    trace::setSink(nullptr);
}

bool toFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

bool Host::runCommand(const std::string& rawLine, std::string& error) {
    std::string line = rawLine;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto words = splitWords(line);
    if (words.empty()) return true;
    const std::string& cmd = words[0];
    const size_t argc = words.size() - 1;

    auto need = [&](size_t lo, size_t hi, const char* usage) {
        if (argc < lo || argc > hi) {
            error = std::string("'") + cmd + "' takes " + usage;
            return false;
        }
        return true;
    };
    std::vector<float> nums;
    auto numbers = [&](size_t from, size_t count) {
        nums.clear();
        for (size_t i = from; i < from + count; ++i) {
            float v;
            if (!toFloat(words[i], v)) {
                error = "'" + words[i] + "' is not a number";
                return false;
            }
            nums.push_back(v);
        }
        return true;
    };

    if (cmd == "wait") {
        if (!need(1, 1, "SECONDS") || !numbers(1, 1)) return false;
        if (nums[0] < 0) {
            error = "'wait' takes a time of 0 seconds or more";
            return false;
        }
        wait(nums[0]);
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        if (!need(2, 2, "X Y") || !numbers(1, 2)) return false;
        Vec2 p{nums[0], nums[1]};
        if (cmd == "down") touchDown(p);
        if (cmd == "move") touchMove(p);
        if (cmd == "up") touchUp(p);
        if (cmd == "tap") tap(p);
    } else if (cmd == "drag") {
        if (!need(4, 5, "X1 Y1 X2 Y2 [N]") || !numbers(1, argc)) return false;
        int moves = 10;
        if (argc == 5) {
            if (nums[4] < 1 || nums[4] > 100000 || nums[4] != std::floor(nums[4])) {
                error = "'drag' takes a whole number of moves from 1 to 100000";
                return false;
            }
            moves = static_cast<int>(nums[4]);
        }
        drag({nums[0], nums[1]}, {nums[2], nums[3]}, moves);
    } else if (cmd == "back") {
        if (!need(0, 0, "no arguments")) return false;
        backKey();
    } else if (cmd == "pause" || cmd == "resume") {
        if (!need(0, 0, "no arguments")) return false;
        cmd == "pause" ? pause() : resume();
    } else if (cmd == "ad-banner") {
        if (!need(1, 1, "NAME")) return false;
        AdPlugin::instance().deliverBannerReceived(words[1]);
    } else if (cmd == "ad-available") {
        if (!need(2, 2, "NAME yes|no")) return false;
        if (words[2] != "yes" && words[2] != "no") {
            error = "'ad-available' takes yes or no, not '" + words[2] + "'";
            return false;
        }
        AdPlugin::instance().setAvailable(words[1], words[2] == "yes");
    } else if (cmd == "ad-height") {
        if (!need(1, 1, "PIXELS") || !numbers(1, 1)) return false;
        if (nums[0] < 0 || nums[0] != std::floor(nums[0])) {
            error = "'ad-height' takes a whole number of pixels";
            return false;
        }
        AdPlugin::instance().setBannerHeight(static_cast<int>(nums[0]));
    } else if (cmd == "dump") {
        if (!need(0, 0, "no arguments")) return false;
        withTraceShown([this] { dump(); });
    } else if (cmd == "echo") {
        auto at = rawLine.find("echo");
        std::string text = rawLine.substr(at + 4);
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        auto first = text.find_first_not_of(" \t");
        auto last = text.find_last_not_of(" \t\r");
        text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        withTraceShown([&text] { trace::line("echo", text); });
    } else if (cmd == "screenshot") {
        if (!need(1, 1, "FILE")) return false;
        screenshot(words[1]);
    } else if (cmd == "quit") {
        quit_ = true;
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

int Host::runScript(std::istream& in, const std::string& name, bool interactive) {
    std::string line;
    for (int number = 1; !quit_ && std::getline(in, line); ++number) {
        std::string error;
        if (!runCommand(line, error)) {
            trace::flush();
            std::cerr << name << ":" << number << ": " << error << "\n";
            return 2;
        }
        if (interactive) trace::flush();
    }
    trace::flush();
    return 0;
}

}  // namespace engine
