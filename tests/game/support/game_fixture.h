#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/core/scene/node.h"
#include "engine/headless/host.h"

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
    void tap(float x, float y) { host_->tap({x, y}); }
    void down(float x, float y) { host_->touchDown({x, y}); }
    void move(float x, float y) { host_->touchMove({x, y}); }
    void up(float x, float y) { host_->touchUp({x, y}); }
    void back() { host_->backKey(); }

    // Everything traced so far, and its lines.
    std::string trace() const { return traceText_.str(); }
    std::vector<std::string> traceLines() const;
    // Trace lines (without the time) that contain `needle`.
    int countTrace(const std::string& needle) const;
    bool traced(const std::string& needle) const { return countTrace(needle) > 0; }
    void clearTrace() { traceText_.str(""); }

    engine::Scene* runningScene() const { return engine::Director::instance().getRunningScene(); }
    std::string runningSceneName() const;

  private:
    void makeHost();
    std::unique_ptr<engine::Host> host_;
    std::unique_ptr<engine::Application> app_;
    std::ostringstream traceText_;
    std::string tempDir_;
};
