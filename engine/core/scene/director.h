#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/input.h"
#include "engine/core/scene/node.h"
#include "engine/core/scene/render.h"

namespace engine {

class KeyValueStore;

// The window view: a name, its frame size in pixels and the design size stretched over it.
class GLView {
  public:
    GLView(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize) {}
    // A view of the platform's frame size.
    static std::unique_ptr<GLView> createWithName(const std::string& name);
    const std::string& name() const { return name_; }
    Size getFrameSize() const { return frameSize_; }
    void setFrameSize(Size s) { frameSize_ = s; }
    // Exact fit: the design area is stretched over the whole frame, without borders.
    void setDesignResolutionSize(float width, float height) { designSize_ = {width, height}; }
    Size getDesignResolutionSize() const { return designSize_; }

  private:
    std::string name_;
    Size frameSize_;
    Size designSize_{1024, 768};
};

enum class TransitionKind { None, Fade, CrossFade };

// Runs the one scene on screen, its transitions, the frame loop and the input gate.
class Director {
  public:
    // Never destroyed: nodes held by globals may still be released during static destruction.
    static Director& instance() {
        static Director* director = new Director();
        return *director;
    }

    void setOpenGLView(std::unique_ptr<GLView> view);
    GLView* getOpenGLView() const { return view_.get(); }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    // Window size in points: the design size.
    Size getWinSize() const;
    // View (frame pixels, origin top left) to GL (design points, origin bottom left).
    Vec2 convertToGL(Vec2 view) const;
    Vec2 convertToView(Vec2 gl) const;

    void runWithScene(Scene* scene);
    // The newest request wins; it takes effect at the start of the next frame.
    void replaceScene(Scene* scene, TransitionKind kind = TransitionKind::None, double seconds = 0);
    Scene* getRunningScene() const { return running_; }
    bool isTransitionRunning() const { return transition_.active; }

    // Background: frames stop updating and drawing until started again.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the app: the host's loop stops after this frame.
    void end();
    bool hasEnded() const { return ended_; }

    // One frame: pending scene change, timers and actions of the running nodes, transition,
    // drawing, then the frame pool.
    void mainLoop(double dt);
    // Frames run so far and the simulated time they add up to.
    uint64_t frames() const { return frames_; }
    // Whether the last frame's picture can differ from the one before: a scene changed or a
    // transition ran, a node simulated (particles, skeletons) or had running actions, or
    // something drawn of a node changed (Node::lookRevision; input, timers and everything
    // else between frames included) or the tree did. A window need not draw other frames.
    bool frameMoved() const { return moved_; }
    double time() const { return time_; }
    // True while mainLoop runs; work started then begins counting on the next frame.
    bool inFrame() const { return inFrame_; }

    EventDispatcher& getEventDispatcher() { return dispatcher_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    FrameLayout currentFrame() const;
    // Tells the renderer that the scene is about to change between frames (see
    // Renderer::settle); input and the host call it before they change anything.
    void settleFrame() {
        if (renderer_) renderer_->settle();
    }
    void setStore(std::unique_ptr<KeyValueStore> store);
    KeyValueStore& store();

    // Drops the scenes and all state (between tests, and at the end of a run).
    void reset();

  private:
    Director();
    ~Director();
    // Returns whether a transition started.
    bool startPending();
    void finishTransition(bool restoreInput = true);
    void setRunning(Scene* scene);

    std::unique_ptr<GLView> view_;
    std::unique_ptr<KeyValueStore> store_;
    double interval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    Scene* running_ = nullptr;
    Scene* pending_ = nullptr;
    TransitionKind pendingKind_ = TransitionKind::None;
    double pendingSeconds_ = 0;
    struct Transition {
        bool active = false;
        TransitionKind kind = TransitionKind::None;
        double seconds = 0;
        double elapsed = 0;
        Scene* outgoing = nullptr;
    } transition_;
    uint64_t frames_ = 0;
    double time_ = 0;
    bool inFrame_ = false;
    bool ended_ = false;
    EventDispatcher dispatcher_;
    Renderer* renderer_ = nullptr;
    // The nodes to advance, made again when the tree or the scene changes.
    std::vector<Node*> frameNodes_;
    Scene* plannedScene_ = nullptr;
    uint64_t plannedRevision_ = 0;
    bool moved_ = true;
    // The look and tree revisions the last drawn frame showed.
    uint64_t shownLook_ = 0, shownTree_ = 0;
};

}  // namespace engine
