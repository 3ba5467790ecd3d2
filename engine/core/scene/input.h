#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/scene/geometry.h"

namespace engine {

class Node;
class Layer;

// One finger (or the mouse). Locations are in view coordinates: frame pixels, origin top left.
class Touch {
  public:
    Touch(int id, Vec2 viewLocation) : id_(id), location_(viewLocation) {}
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return location_; }
    // Design points, origin bottom left.
    Vec2 getLocation() const;
    void setLocationInView(Vec2 p) { location_ = p; }

  private:
    int id_;
    Vec2 location_;
};

class Event {};

enum class KeyCode : int { Back, Escape, Backspace, Other };

// A one-by-one touch listener bound to a node. `onTouchBegan` returns whether it claims the
// touch; moved and ended then follow that touch. Listeners are asked topmost node first; a
// claiming listener that swallows keeps the touch from the listeners below.
struct TouchListener {
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    bool swallowTouches = false;
};

// The single event dispatcher. Switched off, it drops every touch and key (nothing queued).
class EventDispatcher {
  public:
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The listener lives as long as the node (or until removed).
    void addTouchListener(std::shared_ptr<TouchListener> listener, Node* node);
    void removeListenersFor(Node* node);

    // Delivery from the back end, in view coordinates.
    void touchBegan(int id, Vec2 viewLocation);
    void touchMoved(int id, Vec2 viewLocation);
    void touchEnded(int id, Vec2 viewLocation);
    void touchCancelled(int id, Vec2 viewLocation);
    // Key released: goes to every layer of the running scene whose key handling is on.
    void keyReleased(KeyCode key);

    // Sees every touch and back key as the back end delivers it, on or off ("down", "move",
    // "up", "back"; view coordinates): the runner records a session with it.
    std::function<void(const char* what, int id, Vec2 viewLocation)> observer;

  private:
    struct Bound {
        std::shared_ptr<TouchListener> listener;
        Node* node;
    };
    struct Claim {
        int touchId;
        std::shared_ptr<TouchListener> listener;
        Node* node;
    };
    enum class Phase { Moved, Ended, Cancelled };
    void follow(int id, Vec2 viewLocation, Phase phase);
    void deliver(const std::vector<Claim>& claimed, Vec2 viewLocation, Phase phase, int id);
    bool stillBound(const TouchListener* listener) const;

    bool enabled_ = true;
    std::vector<Bound> listeners_;
    std::vector<Claim> claims_;
    // Reused by each move so that dragging does no heap work (a nested delivery, from inside
    // a listener, takes a list of its own).
    std::vector<Claim> followed_;
    bool following_ = false;
};

}  // namespace engine
