/*
 * Drives an application in frames of fixed length and feeds it a player's input. Touches arrive in
 * design points, are converted to view points and go through the director's event dispatcher,
 * where an observer installed by start() turns them back into script lines. Frames are counted as
 * they run, and the count is written as a wait ahead of the next recorded line. The director,
 * trace and platform are process-wide objects, so start() sets them up before the application
 * launches and the destructor detaches this host from them.
 */
#include "engine/headless/host.h"

#include <signal.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/random.h"
#include "engine/core/platform/store.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/name_overlay.h"
#include "engine/core/scene/render.h"

namespace engine {

namespace {
// A point no touch screen reports; the director is never asked to convert it.
bool unreal(Vec2 p) {
    return !std::isfinite(p.x) || !std::isfinite(p.y);
}

// A handler may write this type while the main flow reads it, and volatile makes each check read
// it afresh.
volatile std::sig_atomic_t stopSignalSeen = 0;
extern "C" void noteStopSignal(int signal) {
    stopSignalSeen = signal;
}
}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() {
    // An empty line writes just the pending wait, so frames run after the last input still reach
    // the recording.
    recordLine("");
    // The observer captures this host, so it must not outlive it.
    Director::instance().getEventDispatcher().observer = nullptr;
    Director::instance().reset();
    showNameOverlay(false);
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
    if (!options_.record.empty()) {
        auto file = std::make_unique<std::ofstream>(options_.record);
        if (!*file) {
            std::cerr << "cannot write the recording '" << options_.record << "'\n";
            return false;
        }
        *file << "# recorded by --record: the same input, frame by frame\n";
        record_ = std::move(file);
        // At the dispatcher, so that input from inside the game (the demo) is recorded too.
        d.getEventDispatcher().observer = [this](const char* what, int id, Vec2 view) {
            // A key has no position and is written as a bare command.
            if (std::strcmp(what, "back") == 0) return recordLine("back");
            record(what, Director::instance().convertToGL(view), id);
        };
    }
    // Seeding comes before the launch, so numbers drawn while the application starts follow the
    // seed too.
    if (options_.seed) seedRandom(*options_.seed);
    showNameOverlay(options_.labels);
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
    // Read after the launch, so an interval the application sets there counts; zero or less falls
    // back to 1/60 s.
    frameSeconds_ = d.getAnimationInterval() > 0 ? d.getAnimationInterval() : 1.0 / 60;
    return ok;
}

void Host::frame() {
    Director::instance().mainLoop(frameSeconds_);
    // Counted before the callback, so input sent from afterFrame is recorded behind a wait that
    // includes this frame. Input sent during mainLoop is recorded ahead of it.
    ++framesUnrecorded_;
    if (afterFrame) afterFrame();
    if (Director::instance().hasEnded()) quit_ = true;
    // A tool tailing the trace of a running game sees each event within a frame.
    trace::flush();
    if (stopSignal()) quit_ = true;
}

int Host::stopSignal() {
    return stopSignalSeen;
}

void Host::catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocked read of the script returns, so the run can end. A second signal
    // finds the default action back and ends the process at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void Host::wait(double seconds) {
    // At 1/60 s a frame, 0.5 s gives 30 frames and 0.005 s gives none. The loop also stops early
    // once a frame sets quit_.
    long frames = std::lround(seconds / frameSeconds_);
    for (long i = 0; i < frames && !quit_; ++i) frame();
}

void Host::recordLine(const std::string& line) {
    if (!record_) return;
    if (framesUnrecorded_ > 0) {
        // Whole frames, written so that the runner rounds them back to the same count.
        char wait[48];
        // Three frames of 1/60 s become "wait 0.050000", which wait() rounds back to 3.
        std::snprintf(wait, sizeof wait, "wait %.6f\n",
                      static_cast<double>(framesUnrecorded_) * frameSeconds_);
        *record_ << wait;
        framesUnrecorded_ = 0;
    }
    if (!line.empty()) *record_ << line << '\n';
    record_->flush();
}

void Host::record(const char* what, Vec2 p, int id) {
    if (!record_) return;
    // Nine significant digits give a float back exactly.
    char line[96];
    // Finger 0 is left out because script commands default to it: the point (10, 20) is written as
    // "10 20" for id 0 and "10 20 2" for id 2.
    std::snprintf(line, sizeof line, id == 0 ? "%s %.9g %.9g" : "%s %.9g %.9g %d", what,
                  static_cast<double>(p.x), static_cast<double>(p.y), id);
    recordLine(line);
}

void Host::touchDown(Vec2 p, int id) {
    if (unreal(p)) return;
    Director& d = Director::instance();
    d.getEventDispatcher().touchBegan(id, d.convertToView(p));
}
void Host::touchMove(Vec2 p, int id) {
    if (unreal(p)) return;
    Director& d = Director::instance();
    d.getEventDispatcher().touchMoved(id, d.convertToView(p));
}
void Host::touchUp(Vec2 p, int id) {
    if (unreal(p)) return;
    Director& d = Director::instance();
    d.getEventDispatcher().touchEnded(id, d.convertToView(p));
}
// Both events are sent with no frame between them.
void Host::tap(Vec2 p, int id) {
    touchDown(p, id);
    touchUp(p, id);
}
void Host::drag(Vec2 from, Vec2 to, int moves, int id) {
    touchDown(from, id);
    for (int i = 1; i <= moves; ++i) {
        // The last step has f at 1. From x 0 to 100 in 10 moves, the steps are 10, 20 and so on up
        // to 100; with no moves the loop, and so the division, is skipped.
        float f = static_cast<float>(i) / static_cast<float>(moves);
        touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, id);
    }
    touchUp(to, id);
}
void Host::backKey() {
    Director::instance().getEventDispatcher().keyReleased(KeyCode::Back);
}
void Host::pause() {
    // Recorded here because this call goes straight to the application, past the dispatcher's
    // observer.
    recordLine("pause");
    Director::instance().settleFrame();
    if (app_) app_->applicationDidEnterBackground();
}
void Host::resume() {
    recordLine("resume");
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

}  // namespace engine
