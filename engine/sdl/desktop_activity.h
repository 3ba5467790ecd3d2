#pragma once

#include <SDL.h>

#include <string>

namespace engine {

// Desktop stand-ins for the app's Java activity, registered under its class path: "popup1"
// asks in a message box whether to quit (and ends the app on yes); "ShareImageAndroidJNI"
// logs where the shared screenshot lies.
void installDesktopActivity(const std::string& classPath);

// The platform's store page and message boxes through SDL (URL opener, message box over
// `window`, which may be null).
void installDesktopPlatform(SDL_Window* window);
void removeDesktopPlatform();

}  // namespace engine
