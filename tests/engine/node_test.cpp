/*
 * Checks how scene nodes place themselves and how the tree treats them: bounding boxes and point
 * conversion under anchors, scales, mirroring and rotation, then draw order, removal and running
 * state. The geometry tests set transforms on fresh nodes and compare the results, through
 * expectRect and expectPoint, with figures worked out by hand. The tree tests that depend on a
 * running scene or on the end of a frame call startScene() first and then work through scene() and
 * frames(). Throughout, y points up and positive rotation is clockwise in degrees.
 */
#include "engine/core/scene/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/support/counted.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::CountedNode;
using testing_support::EngineTest;

// Compares the lower-left corner and the size with a tolerance, because rotated boxes go through
// float sines and cosines and rarely come out exact.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-3);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

void expectPoint(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

using NodeTransformTest = EngineTest;

struct BoxCase {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect box;
};

// A 64x32 picture placed at (100, 100).
TEST_F(NodeTransformTest, BoundingBoxFollowsAnchorMirrorScaleAndRotation) {
    // The eighth turn shows the general rule: a 128x64 box turned by 45 degrees spans (128 + 64) *
    // 0.7071 = 135.765 both ways, half of which, 67.882, lies on either side of (100, 100).
    const BoxCase cases[] = {
        {"centred", {0.5f, 0.5f}, 1, 1, 0, {68, 84, 64, 32}},
        {"lower-left anchor", {0, 0}, 1, 1, 0, {100, 100, 64, 32}},
        {"upper-right anchor", {1, 1}, 1, 1, 0, {36, 68, 64, 32}},
        {"mirrored about the centre", {0.5f, 0.5f}, -1, 1, 0, {68, 84, 64, 32}},
        {"mirrored about the left edge", {0, 0}, -1, 1, 0, {36, 100, 64, 32}},
        {"flipped about the bottom edge", {0, 0}, 1, -1, 0, {100, 68, 64, 32}},
        {"doubled", {0.5f, 0.5f}, 2, 2, 0, {36, 68, 128, 64}},
        {"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, {84, 68, 32, 64}},
        {"quarter turn about a corner", {0, 0}, 1, 1, 90, {100, 36, 32, 64}},
        {"eighth turn of a doubled box",
         {0.5f, 0.5f},
         2,
         2,
         45,
         {100 - 67.882f, 100 - 67.882f, 135.765f, 135.765f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = sprite("box", {64, 32});
        s->setAnchorPoint(c.anchor);
        s->setPosition(100, 100);
        s->setScale(c.scaleX, c.scaleY);
        s->setRotation(c.rotation);
        expectRect(s->getBoundingBox(), c.box);
    }
}

struct TurnCase {
    float rotation;
    Vec2 rightEdgeMiddle;  // where the middle of the picture's right edge lands
};

// Bounding boxes cannot tell clockwise from anticlockwise; a point on the edge can.
TEST_F(NodeTransformTest, PositiveRotationTurnsClockwise) {
    // At rotation 0 the point lies 32 to the right of the centre. A clockwise quarter turn takes
    // the offset (32, 0) to (0, -32), hence (100, 68); -90 and 270 must land on the same spot.
    const TurnCase cases[] = {
        {0, {132, 100}}, {90, {100, 68}}, {-90, {100, 132}}, {180, {68, 100}}, {270, {100, 132}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        Sprite* s = sprite("box", {64, 32});
        s->setPosition(100, 100);
        s->setRotation(c.rotation);
        expectPoint(s->convertToWorldSpace({64, 16}), c.rightEdgeMiddle);
    }
}

TEST_F(NodeTransformTest, ParentChainsConvertBothWays) {
    Node* root = Node::create();
    root->setPosition(200, 100);
    root->setScale(2);
    root->setRotation(90);
    Node* middle = Node::create();
    middle->setPosition(10, 0);
    middle->setScaleX(-1);
    root->addChild(middle);
    Sprite* leaf = sprite("leaf", {10, 10});
    leaf->setAnchorPoint({0, 0});
    leaf->setPosition(0, 5);
    middle->addChild(leaf);

    // Trace of {5, 0}: the leaf's position makes it (5, 5) in middle, mirroring and the offset of
    // 10 give (5, 5) in root, scaling gives (10, 10), the clockwise turn (10, -10), and root's
    // position (210, 90).
    struct Case {
        Vec2 local, world;
    };
    // root: scale 2 then a clockwise quarter turn, at (200, 100); middle mirrors x at (10, 0).
    const Case cases[] = {
        {{0, 0}, {210, 80}}, {{5, 0}, {210, 90}}, {{0, 5}, {220, 80}}, {{10, 10}, {230, 100}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local.x << "," << c.local.y);
        expectPoint(leaf->convertToWorldSpace(c.local), c.world);
        // The same pairs run backwards, so the inverse must undo the mirroring and the order of
        // the steps as well as the offsets.
        expectPoint(leaf->convertToNodeSpace(c.world), c.local);
    }
}

// The screen layer shrinks towards the top of the window: its top edge stays at y = 768.
TEST_F(NodeTransformTest, LayerWithTopAnchorSqueezesTowardsTopEdge) {
    for (float squeeze : {1.0f, 0.8f, 0.5f, 0.25f}) {
        SCOPED_TRACE(squeeze);
        Layer* layer = Layer::create();
        layer->setPosition(0, 0);
        layer->setAnchorPoint({0.5f, 1.0f});
        layer->setScaleY(squeeze);
        // With a squeeze of 0.25 the layer is 192 high and starts at y = 576, so that its top is
        // still at 768.
        expectRect(layer->getBoundingBox(), {0, 768 * (1 - squeeze), 1024, 768 * squeeze});
        expectPoint(layer->convertToWorldSpace({512, 768}), {512, 768});
        expectPoint(layer->convertToWorldSpace({100, 0}), {100, 768 * (1 - squeeze)});
    }
}

// A layer differs here from a sprite, whose anchor lands on its position: a layer's anchor is only
// the pivot for scaling, so changing it alone must not shift the box.
TEST_F(NodeTransformTest, LayerPositionIsItsLowerLeftCornerWhateverTheAnchor) {
    for (Vec2 anchor : {Vec2{0, 0}, Vec2{0.5f, 0.5f}, Vec2{0.5f, 1}, Vec2{1, 1}}) {
        Layer* layer = Layer::create();
        layer->setAnchorPoint(anchor);
        layer->setPosition(30, 40);
        expectRect(layer->getBoundingBox(), {30, 40, 1024, 768});
    }
}

struct RectCase {
    const char* name;
    Rect other;
    bool intersects;
};

TEST(RectTest, BoxesAreClosedSoTouchingEdgesIntersect) {
    const Rect box{100, 100, 64, 64};
    const RectCase cases[] = {
        {"overlapping", {150, 150, 64, 64}, true},
        {"touching on the right", {164, 100, 10, 10}, true},
        {"touching on the left", {90, 120, 10, 10}, true},
        {"touching on top", {100, 164, 10, 10}, true},
        {"touching below", {100, 90, 10, 10}, true},
        {"touching at a corner", {164, 164, 10, 10}, true},
        {"inside", {110, 110, 1, 1}, true},
        {"a hair to the right", {164.01f, 100, 10, 10}, false},
        {"a hair below", {100, 89.99f, 10, 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.intersectsRect(c.other), c.intersects);
        // The test runs both ways round, since an overlap must not depend on which box is asked.
        EXPECT_EQ(c.other.intersectsRect(box), c.intersects);
    }
    for (Vec2 p : {Vec2{100, 100}, Vec2{164, 164}, Vec2{164, 130}, Vec2{130, 100}})
        EXPECT_TRUE(box.containsPoint(p)) << p.x << "," << p.y;
    for (Vec2 p : {Vec2{99.99f, 100}, Vec2{164.01f, 130}, Vec2{130, 164.01f}})
        EXPECT_FALSE(box.containsPoint(p)) << p.x << "," << p.y;
}

TEST_F(NodeTransformTest, SpritesSideBySideHaveTouchingBoxes) {
    Sprite* left = sprite("tile", {64, 64});
    Sprite* right = sprite("tile", {64, 64});
    left->setPosition(100, 100);
    right->setPosition(164, 100);
    EXPECT_TRUE(left->getBoundingBox().intersectsRect(right->getBoundingBox()));
    // Sprites are centred on their position, so the left box ends at x = 132. The right one starts
    // at 132 when placed at 164, and at 132.5 after this move, which leaves a gap.
    right->setPosition(164.5f, 100);
    EXPECT_FALSE(left->getBoundingBox().intersectsRect(right->getBoundingBox()));
}

using NodeTreeTest = EngineTest;

std::vector<std::string> drawOrder(Node* root) {
    std::vector<std::string> names;
    root->visitInDrawOrder([&names](Node* n) { names.push_back(n->getName()); });
    return names;
}

Node* named(const std::string& name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

TEST_F(NodeTreeTest, DrawOrderIsZThenArrivalWithNegativeZBeforeParent) {
    Node* root = named("root");
    Node* a = named("a");
    Node* b = named("b");
    Node* c = named("c");
    Node* under = named("under");
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    root->addChild(under, -1);
    Node* aUnder = named("a-under");
    // A z order counts only among siblings: -5 puts this node before its parent a, yet it still
    // comes after under, root and b, because a's subtree is drawn as one block.
    a->addChild(aUnder, -5);
    EXPECT_EQ(drawOrder(root),
              (std::vector<std::string>{"under", "root", "b", "a-under", "a", "c"}));

    // Raising a above c must re-sort children that are already attached, and a-under has to move
    // along with its parent.
    a->setLocalZOrder(2);
    EXPECT_EQ(drawOrder(root),
              (std::vector<std::string>{"under", "root", "b", "c", "a-under", "a"}));
}

// Removing only hands the parent's reference to the frame pool: the node lives until the
// frame is over, so code that removed it may still use it.
TEST_F(NodeTreeTest, RemovedNodeLivesUntilTheEndOfTheFrame) {
    startScene();
    int alive = 0;
    Node* child = CountedNode::create(alive);
    scene()->addChild(child);
    // A frame ends before the removal, so the count of 1 shows that being a child of the scene is
    // enough to keep the node alive.
    frames(1);
    ASSERT_EQ(alive, 1);

    child->removeFromParent();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->isRunning());
    frames(1);
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTreeTest, EnteringAndLeavingTheRunningSceneReachesTheWholeSubtree) {
    startScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene()->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    Node* late = Node::create();
    // This node joins a subtree that is already running, so it must start running on addChild
    // itself rather than when the scene is entered.
    child->addChild(late);
    EXPECT_TRUE(late->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(late->isRunning());
}

}  // namespace
}  // namespace engine
