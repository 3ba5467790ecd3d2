#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"
#include "engine/headless/host.h"
#include "tests/engine/support/fingers.h"

// A fresh game for each test, driven the way a player drives it: touches at design points
// and simulated time through the headless host, observed through the trace and node state.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Options for the host; change before startApp()/showScene().
    engine::HostOptions options;

    // Starts the whole app (start-up, title screen) and runs its first frame.
    void startApp();
    // How the app comes to exist: the Android entry, as the Java side calls it.
    virtual void createApplication();
    // Starts only the engine services and makes `scene` the running scene (one frame run).
    void showScene(engine::Scene* scene);

    engine::Host& host() { return *host_; }
    void wait(double seconds) { host_->wait(seconds); }
    // Runs frames until `done` holds or `timeout` seconds pass.
    bool waitUntil(const std::function<bool()>& done, double timeout) {
        return engine::testing_support::waitUntil(*host_, done, timeout);
    }

    // --- the player's fingers, at design points (finger 0 unless a test uses more) ---
    void press(engine::Vec2 p, int finger = 0) { fingers_.press(*host_, p, finger); }
    void slide(engine::Vec2 p, int finger = 0) { fingers_.slide(*host_, p, finger); }  // + a frame
    void lift(int finger = 0) { fingers_.lift(*host_, finger); }  // where that finger is
    void tap(engine::Vec2 p, int finger = 0) { fingers_.tap(*host_, p, finger); }
    engine::Vec2 fingerAt(int finger = 0) const { return fingers_.at(finger); }
    void back() { host_->backKey(); }
    // The engine's one dispatcher lets touches through.
    bool inputOn() const { return engine::Director::instance().getEventDispatcher().isEnabled(); }

    // Everything traced so far, and its lines.
    std::string trace() const { return traceText_.str(); }
    std::vector<std::string> traceLines() const;
    // Trace lines (without the time) that contain `needle`.
    int countTrace(const std::string& needle) const;
    bool traced(const std::string& needle) const { return countTrace(needle) > 0; }
    // Praise voices played so far.
    int praises() const;
    void clearTrace() { traceText_.str(""); }

    engine::Scene* runningScene() const { return engine::Director::instance().getRunningScene(); }
    std::string runningSceneName() const;

  private:
    void makeHost();
    std::unique_ptr<engine::Host> host_;
    engine::testing_support::Fingers fingers_;
    std::unique_ptr<engine::Application> app_;
    std::ostringstream traceText_;
    std::string tempDir_;
};
