#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/ref.h"

namespace engine {

class Action;
class Scene;
enum class KeyCode : int;

// A scene-graph node: transform, opacity, visibility, children, actions and timers.
//
// Transform: the content rectangle (0, 0, width, height) is placed so that its anchor point
// sits at the position; the anchor is also the pivot of rotation (degrees, clockwise) and
// scale. Nodes that ignore the anchor for their position (layers, scenes) put their
// lower-left corner at the position and use the anchor only as the pivot.
//
// Actions and timers count from the moment the node enters the running scene, stop while it
// is paused, and are cancelled when it leaves the scene graph.
class Node : public Ref {
  public:
    static Node* create();

    // --- transform and look ---
    void setPosition(Vec2 p) { look(position_, p); }
    void setPosition(float x, float y) { look(position_, Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { look(position_.x, x); }
    void setPositionY(float y) { look(position_.y, y); }
    void setAnchorPoint(Vec2 a) { look(anchor_, a); }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size s) { look(contentSize_, s); }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { look(scaleX_, s), look(scaleY_, s); }
    void setScale(float sx, float sy) { look(scaleX_, sx), look(scaleY_, sy); }
    void setScaleX(float s) { look(scaleX_, s); }
    void setScaleY(float s) { look(scaleY_, s); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { look(rotation_, degrees); }
    float getRotation() const { return rotation_; }
    void setOpacity(uint8_t o) { look(opacity_, o); }
    uint8_t getOpacity() const { return opacity_; }
    void setVisible(bool v) { look(visible_, v); }
    bool isVisible() const { return visible_; }
    void setIgnoreAnchorPointForPosition(bool ignore) { look(ignoreAnchor_, ignore); }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // Parent-from-node transform.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    // The content rectangle under the full transform, as an axis-aligned box in the parent's
    // coordinates.
    virtual Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // --- children ---
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    // Removing does not free at once: the node lives at least until the end of the frame.
    // With cleanup its actions and timers are cancelled; without, they survive a re-parent.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return parent_; }
    // Children sorted for drawing: by z-order, equal z-orders in order of arrival.
    const std::vector<Node*>& getChildren() const {
        if (childrenDirty_) sortChildren();
        return children_;
    }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }

    // --- running state ---
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Cancels actions and timers of this node and its subtree.
    void cleanup();
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- actions ---
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopActionByTag(int tag);
    // Running actions that have not finished yet.
    int getNumberOfRunningActions() const;

    // --- timers ---
    using Callback = std::function<void()>;
    // Calls once after `delay` seconds (0: on the next frame). A key names the timer so that
    // it can be cancelled; scheduling the same key again replaces it.
    void scheduleOnce(Callback callback, float delay, const std::string& key = {});
    // Calls every frame with the frame's time step.
    void scheduleUpdate(std::function<void(float)> callback, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // Advances this node's own actions and timers by dt (called by the director for every
    // running, unpaused node).
    void tick(float dt) {
        if (!timers_.empty() || !actions_.empty()) tickNow(dt, frameNow());
    }
    // Called every frame for running nodes before actions, for node kinds that simulate
    // (particles, skeletons). This one does nothing and marks the node so that the director
    // stops calling it; an override replaces it (and need not call it).
    virtual void update(float dt) { updateIsEmpty_ = true; }
    // Changes whenever any node is added, removed, reordered or given an action or a timer:
    // while it stays, the nodes with frame work and their order stay too.
    static uint64_t treeRevision();
    // Whether the director has anything to advance on this node each frame.
    bool hasFrameWork() const { return !updateIsEmpty_ || !timers_.empty() || !actions_.empty(); }
    bool updateIsEmpty() const { return updateIsEmpty_; }
    // Whether this frame's update may change how the node looks (it simulates); a kind whose
    // simulation can come to rest says when it has.
    virtual bool movesOnItsOwn() const { return !updateIsEmpty_; }
    // Changes whenever anything drawn of any node changes (place, size, anchor, turn, scale,
    // opacity, visibility, picture, a kind's own look): while it and the tree revision stay,
    // nodes that do not simulate look as they did.
    static uint64_t lookRevision() { return lookRevision_; }
    // For what is drawn over every node (an overlay), when it changes.
    static void lookChanged() { ++lookRevision_; }

    // --- description, for the trace's dump and for drawing ---
    virtual const char* kind() const { return "node"; }
    virtual std::string picture() const { return {}; }

    // What the renderer drawing this node has found out about it (its kind, the texture of
    // its picture), kept here so that drawing needs no lookups by name or type each frame.
    // `cache` names the texture cache the texture handle belongs to (0: none yet).
    struct DrawMemo {
        uint32_t cache = 0;
        uint32_t texture = 0;
        uint8_t kind = 0;
    };
    DrawMemo& drawMemo() const { return drawMemo_; }

    // Draw-order index assigned during the last visit (higher draws later, on top).
    int drawOrder() const { return drawOrder_; }
    // Walks the subtree in drawing order: depth first, negative z-orders before the parent.
    template <typename F>
    void visitInDrawOrder(F&& f);

    Scene* getScene();

  protected:
    Node();
    ~Node() override;
    // Sets a field that is drawn, counting a change.
    template <typename T>
    static void look(T& field, const T& value) {
        if (field == value) return;
        field = value;
        lookChanged();
    }

  private:
    friend class EventDispatcher;
    friend class Director;

    struct Timer {
        std::string key;
        Callback once;
        std::function<void(float)> every;
        double elapsed = 0;
        float delay = 0;
        bool started = false;  // false until the node has entered the running scene
        bool cancelled = false;
        uint64_t skipFrame = UINT64_MAX;  // scheduled during this frame: count from the next
    };
    struct Running {
        std::unique_ptr<Action> action;
        bool started = false;
        bool finished = false;  // done when last stepped: dropped at the next sweep
        uint64_t skipFrame = UINT64_MAX;
    };
    // The director's own call, with the frame number it already has.
    void tick(float dt, uint64_t frame) {
        if (!timers_.empty() || !actions_.empty()) tickNow(dt, frame);
    }
    static uint64_t frameNow();
    // Timers, then actions: one function, as this runs for every busy node every frame.
    void tickNow(float dt, uint64_t frame);
    // Drops finished and cancelled entries once no step or callback of this node runs.
    void sweep();

    void sortChildren() const;
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    int tag_ = -1;
    std::string name_;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    uint64_t enteredFrame_ = UINT64_MAX;  // frame of the last onEnter (none: between frames)
    int drawOrder_ = 0;
    mutable DrawMemo drawMemo_;
    // Actions and timers are walked in place, not copied: while one of this node's steps or
    // callbacks runs (`busy_`), entries are only marked as cancelled and swept afterwards, so
    // nothing a callback does can free what is running.
    std::vector<Running> actions_;
    std::vector<std::unique_ptr<Timer>> timers_;
    int busy_ = 0;
    bool needsSweep_ = false;
    bool updateIsEmpty_ = false;
    inline static uint64_t lookRevision_ = 0;
};

template <typename F>
void Node::visitInDrawOrder(F&& f) {
    const auto& kids = getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) kids[i]->visitInDrawOrder(f);
    f(this);
    for (; i < kids.size(); ++i) kids[i]->visitInDrawOrder(f);
}

// A picture. Its content size is the picture's size (file header, manifest or fallback).
class Sprite : public Node {
  public:
    static Sprite* create(const std::string& picture);
    void setTexture(const std::string& picture);
    const std::string& getTexture() const { return picture_; }
    void setFlippedX(bool f) { look(flippedX_, f); }
    bool isFlippedX() const { return flippedX_; }
    const char* kind() const override { return "sprite"; }
    std::string picture() const override { return picture_; }

  protected:
    Sprite() = default;

  private:
    std::string picture_;
    bool flippedX_ = false;
};

// Two-stage creation: `object` was just allocated; its init builds it. A failed build destroys
// it (null comes back); a good one goes to the frame pool like every created node.
template <typename T>
T* initialised(T* object) {
    if (!object->init()) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A full-window node whose position is its lower-left corner; anchor only pivots its scale.
// Key handling is off until the layer switches it on.
class Layer : public Node {
  public:
    static Layer* create();
    // Two-stage creation: the derived class's init builds it; false means it failed.
    virtual bool init();
    void setKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
    bool isKeyboardEnabled() const { return keyboardEnabled_; }
    // The back key (and other keys) on release, while key handling is on.
    virtual void onKeyReleased(KeyCode key) {}
    const char* kind() const override { return "layer"; }

  protected:
    Layer();

  private:
    bool keyboardEnabled_ = false;
};

// The root of what the director runs. Its name is the screen class's name (for the trace).
class Scene : public Node {
  public:
    static Scene* create();
    const char* kind() const override { return "scene"; }

  protected:
    Scene();
};

}  // namespace engine
