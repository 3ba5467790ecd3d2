#pragma once

#include <SDL.h>

#include <map>
#include <utility>

#include "engine/core/platform/application.h"

namespace engine {

// Turns the window's events into what the game understands: the mouse and fingers as touches
// in view coordinates (frame pixels, origin top left), Escape, Backspace and the Android back
// key as the back key, F1 as the name overlay's switch, minimising and restoring as going to the
// background and coming back, a new window size as the view's frame size (so touches keep
// landing where they look), and F11 or Alt+Enter as switching the window between full screen
// and a window.
class WindowEvents {
  public:
    explicit WindowEvents(Application& app) : app_(app) {}
    // Handles every pending event. False once the window has been closed.
    bool pump();
    void handle(const SDL_Event& event);
    bool closed() const { return closed_; }
    bool inBackground() const { return background_; }
    // While the game plays itself, the player's input is not passed on: the first key press,
    // click or touch takes the game over (and is not passed on either, nor its release).
    void watchForPlayer() { watching_ = true; }
    void stopWatching() { watching_ = false; }
    bool playerTookOver() const { return tookOver_; }
    // Whether the window must be drawn again whatever moved (a new size, uncovered, input)
    // since the last call.
    bool takeRedraw() { return std::exchange(redraw_, false); }

  private:
    void enterBackground();
    void enterForeground();
    void resized(int width, int height);
    void finger(const SDL_TouchFingerEvent& e);
    bool keptFromGame(const SDL_Event& e);
    void keyDown(const SDL_KeyboardEvent& e);

    Application& app_;
    bool closed_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    bool redraw_ = false;
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> engine touch id (the mouse is 0)
    int nextTouchId_ = 1;
    bool watching_ = false;
    bool tookOver_ = false;
    SDL_Scancode takeOverKey_ = SDL_SCANCODE_UNKNOWN;  // its release is not the game's either
};

}  // namespace engine
