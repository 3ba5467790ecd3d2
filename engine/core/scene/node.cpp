/*
 * Keeps the tree of nodes, places each node within its parent, and runs actions and timers. A
 * parent holds one reference to each child, and removing the child passes that reference to the
 * frame pool. onEnter and onExit carry the running state down the tree, and tickNow advances work
 * only while the node is running and not paused. While that work runs, busy_ is above zero, so the
 * stop and unschedule methods only mark entries and sweep erases them afterwards. Adding, removing
 * or reordering nodes and adding work raise one shared revision counter.
 */
#include "engine/core/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"

namespace engine {
namespace {
uint64_t nextArrival = 1;
uint64_t revision = 0;  // see Node::treeRevision
constexpr double kTimeEpsilon = 1e-7;

// Work started while a frame is being processed begins counting on the next frame.
uint64_t currentFrameOrNone() {
    // UINT64_MAX matches no frame, so work started between frames is not held back from the next
    // tick.
    Director& d = Director::instance();
    return d.inFrame() ? d.frames() : UINT64_MAX;
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    Director::instance().getEventDispatcher().removeListenersFor(this);
    for (auto& r : actions_) r.action->cancel();
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

uint64_t Node::treeRevision() {
    return revision;
}

Node* Node::create() {
    auto* n = new Node();
    n->autorelease();
    return n;
}

Affine Node::nodeToParentTransform() const {
    // Most nodes are not turned: cos 0 and sin 0 are exactly 1 and 0 (a turn of -0 keeps its
    // signed zero through the library's sine).
    float cs = 1, sn = 0;
    if (rotation_ != 0 || std::signbit(rotation_)) {
        const float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // With size 100 x 40, anchor (0.5, 0.5), position (200, 100), scale 2 and no turn, the pivot
    // is (50, 20) and shifted is (-100, -40), so the corner lands at (100, 60) and the centre at
    // (200, 100). If the anchor is ignored, at becomes (250, 120), which puts the unscaled corner
    // on the position.
    const Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    const Vec2 at = ignoreAnchor_ ? position_ + pivot : position_;
    // Clockwise rotation in a y-up space, after scaling about the pivot.
    Affine m{cs * scaleX_, -sn * scaleX_, sn * scaleY_, cs * scaleY_, 0, 0};
    Vec2 shifted = m.apply({-pivot.x, -pivot.y});
    m.tx = at.x + shifted.x;
    m.ty = at.y + shifted.y;
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int zOrder) {
    // A child that already has a parent is refused, not moved: remove it from the old one first.
    if (!child || child == this || child->parent_) return;
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    ++revision;
    // Entering comes last, so that onEnter finds the parent link and the list in place. Under a
    // parent not yet running, the child waits for the parent's own onEnter.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, zOrder);
}

void Node::removeFromParent(bool cleanupToo) {
    if (parent_) parent_->removeChild(this, cleanupToo);
}

void Node::removeChild(Node* child, bool cleanupToo) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, cleanupToo);
    // The iterator may be stale if onExit changed the children; look again.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->autorelease();
}

void Node::detachChild(Node* child, bool cleanupToo) {
    ++revision;
    if (child->running_) child->onExit();
    if (cleanupToo) child->cleanup();
    child->parent_ = nullptr;
}

void Node::removeAllChildren(bool cleanupToo) {
    ++revision;
    std::vector<Node*> kids;
    // The list is emptied before any onExit runs, so callbacks that add or remove children cannot
    // disturb this walk.
    kids.swap(children_);
    for (Node* child : kids) {
        detachChild(child, cleanupToo);
        child->autorelease();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        // With z-order and arrival (0, 5), (-1, 9), (0, 2), the order becomes (-1, 9), (0, 2), (0,
        // 5).
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

void Node::setLocalZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
    ++revision;
}

void Node::onEnter() {
    running_ = true;
    enteredFrame_ = currentFrameOrNone();
    // A child's onEnter may change children_, so a copy is walked; the checks pass over children
    // removed meanwhile or already entered. running_ is set first, so a child added during the
    // walk enters through addChild.
    std::vector<Node*> kids = children_;
    for (Node* child : kids) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // Actions and timers are left alone here; cleanup cancels them, so a node removed without it
    // keeps its work.
    running_ = false;
    std::vector<Node*> kids = children_;
    for (Node* child : kids) {
        if (child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (Node* child : children_) child->cleanup();
}

void Node::pause() {
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    actions_.push_back({std::move(action)});
    ++revision;
    if (running_) {
        // Starting captures the start values now; zero-length first steps take effect at once.
        // An action over at once stays listed until the next tick, so the pointer handed back
        // is still good for the caller.
        Running& r = actions_.back();
        // The entry is filled in before start, which may itself add actions and move the vector's
        // storage; from there on only raw is used.
        r.started = true;
        r.skipFrame = currentFrameOrNone();
        ++busy_;
        raw->start(this);
        raw->step(0);
        if (--busy_ == 0 && needsSweep_) sweep();
    }
    return raw;
}

void Node::sweep() {
    needsSweep_ = false;
    std::erase_if(actions_, [](const Running& r) { return r.finished || r.action->isCancelled(); });
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->cancelled; });
}

void Node::stopAllActions() {
    for (auto& r : actions_) r.action->cancel();
    if (busy_ > 0) {
        needsSweep_ = true;
    } else {
        actions_.clear();
    }
}

void Node::stopActionByTag(int tag) {
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        Action& a = *it->action;
        if (a.getTag() == tag && !a.isDone() && !a.isCancelled()) {
            a.cancel();
            if (busy_ > 0) {
                needsSweep_ = true;
            } else {
                actions_.erase(it);
            }
            return;
        }
    }
}

int Node::getNumberOfRunningActions() const {
    int n = 0;
    for (const auto& r : actions_)
        if (!r.action->isDone() && !r.action->isCancelled()) ++n;
    return n;
}

void Node::scheduleOnce(Callback callback, float delay, const std::string& key) {
    if (!key.empty()) unschedule(key);
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->once = std::move(callback);
    t->delay = delay;
    t->started = running_;
    t->skipFrame = running_ ? currentFrameOrNone() : UINT64_MAX;
    timers_.push_back(std::move(t));
    ++revision;
}

void Node::scheduleUpdate(std::function<void(float)> callback, const std::string& key) {
    unschedule(key);
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->every = std::move(callback);
    t->started = running_;
    t->skipFrame = running_ ? currentFrameOrNone() : UINT64_MAX;
    timers_.push_back(std::move(t));
    ++revision;
}

void Node::unschedule(const std::string& key) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        // During a callback a cancelled timer and its replacement can share a key; skipping the
        // cancelled one finds the live timer.
        if (!(*it)->cancelled && (*it)->key == key) {
            (*it)->cancelled = true;
            if (busy_ > 0) {
                needsSweep_ = true;
            } else {
                timers_.erase(it);
            }
            return;
        }
    }
}

void Node::unscheduleAll() {
    for (auto& t : timers_) t->cancelled = true;
    if (busy_ > 0) {
        needsSweep_ = true;
    } else {
        timers_.clear();
    }
}

bool Node::isScheduled(const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return !t->cancelled && t->key == key; });
}

uint64_t Node::frameNow() {
    return Director::instance().frames();
}

// Only the timers and actions there were when the tick began take part, and none is removed
// meanwhile (see sweep); a step may add more (they wait for the next tick) or cancel any, and
// the lists may grow, so entries are looked up by index.
void Node::tickNow(float dt, uint64_t frame) {
    ++busy_;
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i].get();
        // Checked again for each entry, as a callback may have cancelled a later timer, paused the
        // node or taken it out of the scene.
        if (t->cancelled || !running_ || paused_) continue;
        if (!t->started) {
            // Counting starts when the node entered the running scene: the frame it
            // entered in adds nothing, a later frame (its tick missed) adds its full step.
            t->started = true;
            if (enteredFrame_ == frame) continue;
        }
        if (t->skipFrame == frame) continue;
        if (t->every) {
            t->every(dt);
            continue;
        }
        t->elapsed += dt;
        // The tolerance absorbs rounding in the float steps. Three steps of 0.1f add up to about
        // 0.3000000045, just short of a delay of 0.3f, about 0.3000000119; without it the timer
        // would fire one frame late.
        if (t->elapsed + kTimeEpsilon >= t->delay) {
            // Marked before the call, so inside the callback its key counts as free and scheduling
            // it again adds a fresh timer.
            t->cancelled = true;
            needsSweep_ = true;
            t->once();
        }
    }
    // Counted after the timers have run, so an action a timer just started is included; its
    // skipFrame, set to this frame, holds it back.
    const size_t actionCount = actions_.size();
    for (size_t i = 0; i < actionCount; ++i) {
        Action* a = actions_[i].action.get();
        if (a->isCancelled() || !running_ || paused_) continue;
        if (!actions_[i].started) {
            // As for timers: a node that entered in an earlier frame has run for this step.
            actions_[i].started = true;
            a->start(this);
            a->step(enteredFrame_ == frame ? 0 : dt);
        } else if (actions_[i].skipFrame != frame) {
            a->step(dt);
        }
        // This also catches an action that was over at once in runAction, even on a frame it
        // skips.
        if (a->isDone()) {
            actions_[i].finished = true;
            needsSweep_ = true;
        }
    }
    // A runAction inside a callback raises busy_ to 2 and back to 1, so the erasing waits for the
    // outermost call.
    if (--busy_ == 0 && needsSweep_) sweep();
}

Scene* Node::getScene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(n);
}

Sprite* Sprite::create(const std::string& picture) {
    auto* s = new Sprite();
    s->setAnchorPoint({0.5f, 0.5f});
    s->setTexture(picture);
    s->autorelease();
    return s;
}

void Sprite::setTexture(const std::string& picture) {
    if (picture != picture_) {
        drawMemo().cache = 0;  // a new picture: its texture is looked up anew
        picture_ = picture;
        lookChanged();
    }
    // Runs for an unchanged picture too, so a content size set by hand goes back to the picture's.
    setContentSize(Assets::instance().pictureSize(picture));
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
}

Layer* Layer::create() {
    return initialised(new Layer());
}

bool Layer::init() {
    return true;
}

Scene::Scene() {
    // The centre anchor does not move the scene; it makes scaling and turning happen about the
    // middle of the window.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
}

Scene* Scene::create() {
    auto* s = new Scene();
    s->autorelease();
    return s;
}

}  // namespace engine
