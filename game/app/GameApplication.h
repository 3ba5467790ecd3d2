#pragma once

#include "engine/core/platform/application.h"

// What the engine starts: plug-ins, the window and design area, the fish animations, the
// level flags, the music and the title screen.
class GameApplication : public engine::Application {
  public:
    GameApplication();
    ~GameApplication() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};

// The Android entry: called when the native library starts. Logs one line, then creates the
// single GameApplication (replacing one made before).
void nativeLibraryStarted();
GameApplication* currentGameApplication();
void destroyGameApplication();
// The engine's singletons and the game's globals as a fresh process has them, and no
// GameApplication: for tests and benchmarks that start the game many times in one process.
void resetForFreshStart();
