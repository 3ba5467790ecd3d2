#include "engine/core/scene/director.h"

#include "engine/core/platform/log.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/store.h"
#include "engine/core/platform/trace.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-7;

const char* kindName(TransitionKind k) {
    switch (k) {
        case TransitionKind::Fade:
            return "fade";
        case TransitionKind::CrossFade:
            return "crossfade";
        case TransitionKind::None:
            break;
    }
    return "none";
}
}  // namespace

std::unique_ptr<GLView> GLView::createWithName(const std::string& name) {
    const Platform& p = Platform::instance();
    return std::make_unique<GLView>(name, Size{p.frameWidth(), p.frameHeight()});
}

Director::Director() = default;
Director::~Director() = default;

void Director::setOpenGLView(std::unique_ptr<GLView> view) {
    view_ = std::move(view);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size{1024, 768};
}

Vec2 Director::convertToGL(Vec2 v) const {
    Size frame = view_ ? view_->getFrameSize() : Size{1024, 768};
    Size design = getWinSize();
    if (frame.width <= 0 || frame.height <= 0) return v;
    return {v.x * design.width / frame.width, design.height - v.y * design.height / frame.height};
}

Vec2 Director::convertToView(Vec2 gl) const {
    Size frame = view_ ? view_->getFrameSize() : Size{1024, 768};
    Size design = getWinSize();
    return {gl.x * frame.width / design.width,
            (design.height - gl.y) * frame.height / design.height};
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene, TransitionKind::None, 0);
}

void Director::replaceScene(Scene* scene, TransitionKind kind, double seconds) {
    if (!scene) return;
    scene->retain();
    if (pending_) pending_->release();
    pending_ = scene;
    pendingKind_ = seconds > 0 ? kind : TransitionKind::None;
    pendingSeconds_ = seconds;
}

void Director::setRunning(Scene* scene) {
    running_ = scene;
    std::string name = scene->getName().empty() ? "Scene" : scene->getName();
    std::string args =
        name + " " + kindName(transition_.active ? transition_.kind : TransitionKind::None);
    if (transition_.active) args += format(" %.3f", transition_.seconds);
    trace::line("scene", args);
    scene->onEnter();
}

bool Director::startPending() {
    if (!pending_) return false;
    Scene* next = pending_;
    pending_ = nullptr;
    // The newest request wins. Input stays off when another transition follows at once, so
    // no touch gets in between the two.
    if (transition_.active) finishTransition(pendingKind_ == TransitionKind::None);
    Scene* old = running_;
    running_ = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    const bool transition = old && pendingKind_ != TransitionKind::None;
    if (transition) {
        // The old scene stays on screen (frozen) for the first part of the transition.
        transition_ = {true, pendingKind_, pendingSeconds_, 0, old};
        dispatcher_.setEnabled(false);
    } else if (old) {
        old->release();
    }
    setRunning(next);
    return transition;
}

void Director::finishTransition(bool restoreInput) {
    if (!transition_.active) return;
    if (transition_.outgoing) transition_.outgoing->release();
    transition_ = {};
    if (restoreInput) dispatcher_.setEnabled(true);
}

void Director::mainLoop(double dt) {
    inFrame_ = true;
    ++frames_;
    time_ += dt;
    // Ad events a platform thread posted since the last frame reach the game here.
    AdPlugin::instance().deliverPosted();
    if (animating_) {
        bool moved = pending_ != nullptr || transition_.active;
        const bool transitionStarted = startPending();
        if (running_) {
            // The nodes with something to advance, in drawing order as the frame begins; each
            // is held for the frame, so callbacks may remove any of them safely. A node that
            // gets work during the frame starts with it on the next one, as it would anyway.
            // The list is kept while the tree stays as it is (a node whose work has ended
            // just has nothing to do until the list is made again).
            std::vector<Node*>& nodes = frameNodes_;
            if (running_ != plannedScene_ || Node::treeRevision() != plannedRevision_) {
                nodes.clear();
                running_->visitInDrawOrder([&nodes](Node* n) {
                    if (n->hasFrameWork()) nodes.push_back(n);
                });
                plannedScene_ = running_;
                plannedRevision_ = Node::treeRevision();
            }
            for (Node* n : nodes) n->retain();
            const float step = static_cast<float>(dt);
            for (Node* n : nodes) {
                if (n->isRunning() && !n->isPaused()) {
                    moved = moved || !n->actions_.empty() || n->movesOnItsOwn();
                    if (!n->updateIsEmpty()) n->update(step);
                    n->tick(step, frames_);
                }
            }
            for (Node* n : nodes) n->release();
        }
        // A transition counts from the frame after the one it started in.
        if (transition_.active && !transitionStarted) {
            transition_.elapsed += dt;
            if (transition_.elapsed + kTimeEpsilon >= transition_.seconds) finishTransition();
        }
        moved_ = moved || transition_.active || Node::lookRevision() != shownLook_ ||
                 Node::treeRevision() != shownTree_;
        shownLook_ = Node::lookRevision();
        shownTree_ = Node::treeRevision();
        if (renderer_ && (running_ || transition_.active)) renderer_->drawFrame(currentFrame());
    }
    inFrame_ = false;
    FramePool::instance().drain();
}

FrameLayout Director::currentFrame() const {
    FrameLayout f;
    if (!transition_.active) {
        if (running_) f.parts.push_back({running_, 1.0f});
        return f;
    }
    float p = transition_.seconds > 0
                  ? static_cast<float>(transition_.elapsed / transition_.seconds)
                  : 1.0f;
    p = std::min(1.0f, std::max(0.0f, p));
    if (transition_.kind == TransitionKind::Fade) {
        if (p < 0.5f) {
            f.parts.push_back({transition_.outgoing, 1.0f});
            f.blackCover = p * 2;
        } else {
            f.parts.push_back({running_, 1.0f});
            f.blackCover = (1 - p) * 2;
        }
    } else {
        f.parts.push_back({transition_.outgoing, 1.0f});
        f.parts.push_back({running_, p});
    }
    return f;
}

void Director::end() {
    ended_ = true;
    if (Platform::instance().endHandler) Platform::instance().endHandler();
}

void Director::setStore(std::unique_ptr<KeyValueStore> store) {
    store_ = std::move(store);
}

KeyValueStore& Director::store() {
    if (!store_) store_ = std::make_unique<KeyValueStore>();
    return *store_;
}

void Director::reset() {
    if (pending_) pending_->release();
    pending_ = nullptr;
    if (transition_.active && transition_.outgoing) transition_.outgoing->release();
    transition_ = {};
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    FramePool::instance().drain();
    frameNodes_.clear();
    plannedScene_ = nullptr;
    dispatcher_ = EventDispatcher();
    frames_ = 0;
    time_ = 0;
    moved_ = true;
    animating_ = true;
    ended_ = false;
    view_.reset();
    store_.reset();
    renderer_ = nullptr;
}

}  // namespace engine
