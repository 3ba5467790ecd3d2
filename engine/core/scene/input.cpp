/*
 * Routes touches and released keys to the running scene. A touch-down asks the bound listeners
 * from the topmost node downwards and records a claim for each one that accepts; later moves, ends
 * and cancels go only to the claims with the same touch id. Callbacks may remove listeners, switch
 * input off or deliver further touches, so the loops work on copies and check the live state again
 * before each call. Keys use no claims and go to the keyboard-enabled layers in drawing order.
 */
#include "engine/core/scene/input.h"

#include <algorithm>

#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/node.h"

namespace engine {

Vec2 Touch::getLocation() const {
    return Director::instance().convertToGL(location_);
}

void EventDispatcher::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    trace::line("input", enabled ? "on" : "off");
}

void EventDispatcher::addTouchListener(std::shared_ptr<TouchListener> listener, Node* node) {
    if (!listener || !node) return;
    listeners_.push_back({std::move(listener), node});
}

// Claims go together with the bindings, because both hold the node as a raw pointer.
void EventDispatcher::removeListenersFor(Node* node) {
    std::erase_if(listeners_, [node](const Bound& b) { return b.node == node; });
    std::erase_if(claims_, [node](const Claim& c) { return c.node == node; });
}

bool EventDispatcher::stillBound(const TouchListener* listener) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [listener](const Bound& b) { return b.listener.get() == listener; });
}

void EventDispatcher::touchBegan(int id, Vec2 viewLocation) {
    if (observer) observer("down", id, viewLocation);
    if (!enabled_) return;
    Director::instance().settleFrame();
    // Claims left under this id are dropped first: an end that arrived while input was off
    // returned early in follow and did not clear them.
    std::erase_if(claims_, [id](const Claim& c) { return c.touchId == id; });
    Scene* scene = Director::instance().getRunningScene();
    if (!scene || Director::instance().isTransitionRunning()) return;

    // Number the nodes in drawing order; the topmost listener is asked first.
    int order = 0;
    scene->visitInDrawOrder([&order](Node* n) { n->drawOrder_ = ++order; });
    std::vector<Bound> candidates;
    for (const Bound& b : listeners_) {
        if (b.node->isRunning() && b.node->getScene() == scene) candidates.push_back(b);
    }
    // Higher drawing numbers come first, so nodes numbered 1, 2 and 3 are asked as 3, 2, 1. The
    // sort is stable, so several listeners on one node keep the order they were added in.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Bound& a, const Bound& b) {
        return a.node->drawOrder_ > b.node->drawOrder_;
    });

    Touch touch(id, viewLocation);
    Event event;
    for (const Bound& b : candidates) {
        if (!enabled_) return;  // a listener switched input off
        // An earlier callback may have removed this listener, so the binding is checked before the
        // raw node pointer is read.
        if (!stillBound(b.listener.get()) || !b.node->isRunning()) continue;
        if (!b.listener->onTouchBegan || !b.listener->onTouchBegan(&touch, &event)) continue;
        claims_.push_back({id, b.listener, b.node});
        if (b.listener->swallowTouches) break;
    }
}

void EventDispatcher::follow(int id, Vec2 viewLocation, Phase phase) {
    if (!enabled_) return;
    Director::instance().settleFrame();
    // A listener that delivers another touch from its callback re-enters here while the outer call
    // is still iterating over followed_. The inner call therefore fills its own list, and only the
    // outermost call resets the flag.
    std::vector<Claim> nested;
    const bool outermost = !following_;
    std::vector<Claim>& claimed = outermost ? followed_ : nested;
    following_ = true;
    claimed.clear();
    for (const Claim& c : claims_)
        if (c.touchId == id) claimed.push_back(c);
    deliver(claimed, viewLocation, phase, id);
    claimed.clear();
    if (outermost) following_ = false;
}

void EventDispatcher::deliver(const std::vector<Claim>& claimed, Vec2 viewLocation, Phase phase,
                              int id) {
    // An ended or cancelled touch gives up its claims before any callback runs, so a callback that
    // starts a new touch with the same id keeps the claims it makes.
    if (phase != Phase::Moved)
        std::erase_if(claims_, [id](const Claim& c) { return c.touchId == id; });

    Touch touch(id, viewLocation);
    Event event;
    for (const Claim& c : claimed) {
        // Once a callback switches input off, the remaining claimants do not hear of this event,
        // not even of an end or a cancel.
        if (!enabled_) return;
        if (!stillBound(c.listener.get())) continue;
        const TouchListener& l = *c.listener;
        switch (phase) {
            case Phase::Moved:
                if (l.onTouchMoved) l.onTouchMoved(&touch, &event);
                break;
            case Phase::Ended:
                if (l.onTouchEnded) l.onTouchEnded(&touch, &event);
                break;
            case Phase::Cancelled:
                if (l.onTouchCancelled) l.onTouchCancelled(&touch, &event);
                break;
        }
    }
}

void EventDispatcher::touchMoved(int id, Vec2 p) {
    if (observer) observer("move", id, p);
    follow(id, p, Phase::Moved);
}
void EventDispatcher::touchEnded(int id, Vec2 p) {
    if (observer) observer("up", id, p);
    follow(id, p, Phase::Ended);
}
void EventDispatcher::touchCancelled(int id, Vec2 p) {
    follow(id, p, Phase::Cancelled);
}

void EventDispatcher::keyReleased(KeyCode key) {
    if (observer && key == KeyCode::Back) observer("back", 0, {});
    if (!enabled_) return;
    Director::instance().settleFrame();
    Scene* scene = Director::instance().getRunningScene();
    if (!scene || Director::instance().isTransitionRunning()) return;
    std::vector<Layer*> layers;
    scene->visitInDrawOrder([&layers](Node* n) {
        if (auto* l = dynamic_cast<Layer*>(n); l && l->isKeyboardEnabled()) {
            // Each layer is held until its turn is over, since a key handler may remove layers
            // that come later in the list. The loop below releases skipped layers too, so every
            // retain is matched.
            l->retain();
            layers.push_back(l);
        }
    });
    for (Layer* l : layers) {
        if (enabled_ && l->isKeyboardEnabled() && l->isRunning()) l->onKeyReleased(key);
        l->release();
    }
}

}  // namespace engine
