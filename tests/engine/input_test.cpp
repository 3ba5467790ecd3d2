/*
 * Checks how the event dispatcher hands touches and keys to the nodes of the running scene. Test
 * nodes and key layers write into one log, so comparing it shows both who was told and in what
 * order. A touch is offered by drawing order when it begins; whoever claims it then gets its moves
 * and its end, found by the touch's id. Switching the dispatcher off, or taking a node out of the
 * scene, must cut that path.
 */
#include "engine/core/scene/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/core/scene/node.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineTest;

// How a test listener answers a touch that begins.
struct Behaviour {
    // The answer given when a touch begins. Only a claimer hears about the rest of that touch.
    bool claims = true;
    // Keeps a touch from the listeners below, but only together with a claim.
    bool swallows = false;
};

// Nodes with listeners that write what they are told into one log.
class InputTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        startScene();
    }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    // The callbacks hold copies of the name and the behaviour, so they do not depend on the
    // caller's arguments. The listener is tied to the node, and the parent keeps the node alive:
    // the returned pointer is good until the node has been removed and a frame has passed.
    Node* listening(const std::string& name, Node* parent, int z, Behaviour b) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        auto l = std::make_shared<TouchListener>();
        l->swallowTouches = b.swallows;
        l->onTouchBegan = [this, name, b](Touch*, Event*) {
            log.push_back(name + " began");
            return b.claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        dispatcher().addTouchListener(l, n);
        return n;
    }
    Node* listening(const std::string& name, int z, Behaviour b = {}) {
        return listening(name, scene(), z, b);
    }
    // Plays one whole touch. The end repeats the point of the move, and the default id 0 serves
    // tests with a single finger.
    void touch(int id = 0) {
        dispatcher().touchBegan(id, {10, 10});
        dispatcher().touchMoved(id, {12, 12});
        dispatcher().touchEnded(id, {12, 12});
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// A key handler that writes into a log when its key handling is on.
class KeyLayer : public Layer {
  public:
    static KeyLayer* create(Log& log, const std::string& name, bool keys) {
        auto* l = new KeyLayer(log, name);
        l->setKeyboardEnabled(keys);
        l->autorelease();
        return l;
    }
    // Has no check of its own for the switch, so an entry in the log proves that the dispatcher
    // chose this layer.
    void onKeyReleased(KeyCode key) override {
        log_.push_back(name_ + (key == KeyCode::Back ? " back" : " other"));
    }

  private:
    KeyLayer(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    Log& log_;
    std::string name_;
};

TEST_F(InputTest, SwitchedOffDispatcherDropsTouchesAndKeysWithoutKeepingThem) {
    listening("node", 0);
    scene()->addChild(KeyLayer::create(log, "layer", true));
    dispatcher().setEnabled(false);
    // The second call changes nothing and must not be traced: one "input off" is expected below.
    dispatcher().setEnabled(false);
    touch();
    dispatcher().keyReleased(KeyCode::Back);
    dispatcher().setEnabled(true);
    EXPECT_TRUE(log.empty());
    // A frame gives held-back events the chance to arrive late; the log must stay empty.
    frames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(traced("input"), (std::vector<std::string>{"input off", "input on"}));

    touch();
    dispatcher().keyReleased(KeyCode::Back);
    EXPECT_EQ(log, (Log{"node began", "node moved", "node ended", "layer back"}));
}

// A touch that began while input was on and ends after it went off gets no ending.
TEST_F(InputTest, SwitchingOffCutsATouchInProgress) {
    listening("node", 0);
    dispatcher().touchBegan(0, {10, 10});
    dispatcher().setEnabled(false);
    dispatcher().touchMoved(0, {11, 11});
    dispatcher().touchEnded(0, {11, 11});
    // No cancel is sent either, so a listener cannot count on hearing how a touch ended.
    EXPECT_EQ(log, Log{"node began"});
}

TEST_F(InputTest, ListenersAreAskedTopmostDrawnFirst) {
    // Nobody claims, so the touch travels past every listener and the log shows the full order.
    // Children with a z below zero are drawn before their parent and so asked after it, those
    // above are asked first.
    Node* a = listening("a", 0, {.claims = false});
    listening("a-below", a, -1, {.claims = false});
    listening("a-above", a, 1, {.claims = false});
    listening("b", 2, {.claims = false});
    listening("under-all", -3, {.claims = false});
    listening("c", 0, {.claims = false});  // same z as a, arrived later: drawn over it
    dispatcher().touchBegan(0, {10, 10});
    EXPECT_EQ(log, (Log{"b began", "c began", "a-above began", "a began", "a-below began",
                        "under-all began"}));

    log.clear();
    // Raising a carries its children along: a-below now comes before b although its own z is -1.
    // The second touch uses id 1 because the first one was not ended.
    a->setLocalZOrder(3);
    dispatcher().touchBegan(1, {10, 10});
    EXPECT_EQ(log, (Log{"a-above began", "a began", "a-below began", "b began", "c began",
                        "under-all began"}));
}

struct ClaimCase {
    const char* name;
    bool claims, swallows;
    Log expected;
};

TEST_F(InputTest, OnlyAClaimingSwallowingListenerKeepsTheTouchFromThoseBelow) {
    // The low node sits under the top one. In the last case top lets the touch go, so its
    // swallowing has no effect and low gets all three events.
    const ClaimCase cases[] = {
        {"claims and swallows", true, true, {"top began", "top moved", "top ended"}},
        {"claims without swallowing",
         true,
         false,
         {"top began", "low began", "top moved", "low moved", "top ended", "low ended"}},
        {"swallows without claiming",
         false,
         true,
         {"top began", "low began", "low moved", "low ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the scene of the case before, whose listeners would otherwise still answer.
        director().reset();
        startScene();
        log.clear();
        listening("low", 0);
        listening("top", 1, {c.claims, c.swallows});
        touch();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(InputTest, MovedAndEndedGoToEveryClaimerOfThatTouchOnly) {
    listening("first", 2);
    listening("passer", 1, {.claims = false});
    listening("second", 0);
    // Two fingers at the same point, claimed by the same two listeners. Ending finger 0 must leave
    // finger 1 alone, which the cancel at the end confirms.
    dispatcher().touchBegan(0, {1, 1});
    dispatcher().touchBegan(1, {1, 1});
    log.clear();
    dispatcher().touchMoved(0, {2, 2});
    dispatcher().touchEnded(0, {2, 2});
    EXPECT_EQ(log, (Log{"first moved", "second moved", "first ended", "second ended"}));

    log.clear();
    dispatcher().touchMoved(0, {3, 3});  // over: nobody follows it any more
    dispatcher().touchCancelled(1, {3, 3});
    EXPECT_EQ(log, (Log{"first cancelled", "second cancelled"}));
}

TEST_F(InputTest, ListenersOfNodesOutsideTheRunningSceneAreNotAsked) {
    Node* gone = listening("gone", 1);
    listening("stays", 0);
    // No frame follows, so this covers a node that has left the scene but has not yet been cleaned
    // up. The other node was never added at all.
    gone->removeFromParent();
    Node* offStage = Node::create();
    offStage->setName("off");
    auto l = std::make_shared<TouchListener>();
    l->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("off began");
        return true;
    };
    dispatcher().addTouchListener(l, offStage);
    touch();
    EXPECT_EQ(log, (Log{"stays began", "stays moved", "stays ended"}));
}

TEST_F(InputTest, ListenerDiesWithItsNode) {
    Node* n = listening("short-lived", 0);
    n->removeFromParent();
    // From here on n points to a freed node and must not be used. A listener left behind in the
    // dispatcher would lead to it.
    frames(1);  // freed
    listening("again", 0);
    touch();
    EXPECT_EQ(log, (Log{"again began", "again moved", "again ended"}));
}

TEST_F(InputTest, KeyReleasedGoesOnlyToLayersWithKeyHandlingOn) {
    scene()->addChild(KeyLayer::create(log, "screen", true));
    scene()->addChild(KeyLayer::create(log, "popup", false), 1);
    Node* holder = Node::create();
    scene()->addChild(holder);
    holder->addChild(KeyLayer::create(log, "nested", true));
    Layer* removed = KeyLayer::create(log, "removed", true);
    scene()->addChild(removed);
    removed->removeFromParent();

    dispatcher().keyReleased(KeyCode::Back);
    // Unlike a swallowed touch, a key goes to both layers that have handling on, also to one
    // nested in a plain node.
    EXPECT_EQ(log, (Log{"screen back", "nested back"}));

    log.clear();
    // The popup is last in the list although the holder was added after it, because its z is 1.
    // The cast relies on that: the holder is a plain node and not a layer.
    static_cast<Layer*>(scene()->getChildren().back())->setKeyboardEnabled(true);  // the popup
    dispatcher().keyReleased(KeyCode::Other);
    EXPECT_EQ(log, (Log{"screen other", "nested other", "popup other"}));
}

}  // namespace
}  // namespace engine
