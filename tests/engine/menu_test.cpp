#include "engine/core/scene/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/input.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineTest;
using Log = std::vector<std::string>;

// A screen with a full-window listener at the back and a menu holding one 100x50 button
// centred on (300, 200), inside a holder node.
class MenuTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        startScene();
        Assets::instance().setManifestSize("button", {100, 50});
        Assets::instance().setManifestSize("button-pressed", {120, 60});

        Node* back = Node::create();
        scene()->addChild(back, -1);
        auto l = std::make_shared<TouchListener>();
        l->onTouchBegan = [this](Touch*, Event*) {
            log.push_back("below");
            return true;
        };
        dispatcher().addTouchListener(l, back);

        holder = Node::create();
        scene()->addChild(holder);
        button = addButton("button", {300, 200});
        menu = Menu::create(button);
        holder->addChild(menu);
    }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }
    MenuItemImage* addButton(const std::string& name, Vec2 at) {
        auto* item = MenuItemImage::create("button", "button-pressed",
                                           [this, name](MenuItemImage*) { log.push_back(name); });
        item->setPosition(at);
        return item;
    }
    // Touches at design points, through the dispatcher as the back end delivers them.
    void down(Vec2 p, int id = 0) { dispatcher().touchBegan(id, director().convertToView(p)); }
    void move(Vec2 p, int id = 0) { dispatcher().touchMoved(id, director().convertToView(p)); }
    void up(Vec2 p, int id = 0) { dispatcher().touchEnded(id, director().convertToView(p)); }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }

    Node* holder = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* button = nullptr;
    Log log;
};

TEST_F(MenuTest, TapOnTheItemCallsItAndKeepsTheTouchFromBelow) {
    for (Vec2 p : {Vec2{300, 200}, Vec2{250, 175}, Vec2{350, 225}}) tap(p);
    EXPECT_EQ(log, (Log{"button", "button", "button"}));
    log.clear();
    for (Vec2 p : {Vec2{249, 200}, Vec2{300, 226}, Vec2{600, 600}}) tap(p);
    EXPECT_EQ(log, (Log{"below", "below", "below"}));
}

struct BlockCase {
    const char* name;
    std::function<void()> change;
};

// Any switched-off or hidden link between the scene and the item lets the touch through.
TEST_F(MenuTest, TakesATouchOnlyWhileMenuAncestorsAndItemAreVisibleAndEnabled) {
    const BlockCase cases[] = {
        {"menu disabled", [this] { menu->setEnabled(false); }},
        {"menu hidden", [this] { menu->setVisible(false); }},
        {"ancestor hidden", [this] { holder->setVisible(false); }},
        {"item hidden", [this] { button->setVisible(false); }},
        {"item disabled", [this] { button->setEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Node* n : {static_cast<Node*>(menu), holder, static_cast<Node*>(button)})
            n->setVisible(true);
        menu->setEnabled(true);
        button->setEnabled(true);
        log.clear();
        c.change();
        tap({300, 200});
        EXPECT_EQ(log, Log{"below"});
    }
}

TEST_F(MenuTest, CallbackRunsOnlyWhenTheTouchEndsOverTheItem) {
    down({300, 200});
    EXPECT_EQ(button->getTexture(), "button-pressed");
    EXPECT_EQ(button->getContentSize(), (Size{100, 50}));  // the hit box does not grow
    move({500, 500});
    EXPECT_EQ(button->getTexture(), "button");
    up({500, 500});
    EXPECT_TRUE(log.empty());

    down({300, 200});
    move({500, 500});
    move({310, 190});
    EXPECT_EQ(button->getTexture(), "button-pressed");
    EXPECT_TRUE(log.empty());
    up({310, 190});
    EXPECT_EQ(log, Log{"button"});
    EXPECT_EQ(button->getTexture(), "button");
}

TEST_F(MenuTest, ItemSwitchedOffWhileHeldIsNotCalled) {
    down({300, 200});
    button->setEnabled(false);
    up({300, 200});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(button->getTexture(), "button");
}

TEST_F(MenuTest, TopmostItemWinsWhereItemsOverlap) {
    MenuItemImage* over = addButton("over", {340, 200});
    menu->addChild(over, 1);
    tap({330, 200});
    tap({280, 200});
    EXPECT_EQ(log, (Log{"over", "button"}));
}

// A child presses two buttons at once: the newest finger takes the menu over, the older one's
// end calls nothing.
TEST_F(MenuTest, SecondFingerTakesOverAndTheFirstFingersEndCallsNothing) {
    MenuItemImage* other = addButton("other", {600, 200});
    menu->addChild(other);
    down({300, 200}, 0);
    down({600, 200}, 1);
    EXPECT_EQ(button->getTexture(), "button");
    EXPECT_EQ(other->getTexture(), "button-pressed");
    up({600, 200}, 1);
    up({300, 200}, 0);
    EXPECT_EQ(log, (Log{"other"}));
    EXPECT_EQ(other->getTexture(), "button");
}

// A hold whose end was lost while input was off must not refuse another finger afterwards
// (one finger drags a toy, another presses a panel button, both lift in the 0.2 s gap).
TEST_F(MenuTest, LostHoldDoesNotRefuseAnotherFinger) {
    down({300, 200}, 0);
    dispatcher().setEnabled(false);
    up({300, 200}, 0);
    dispatcher().setEnabled(true);
    down({300, 200}, 1);
    up({300, 200}, 1);
    EXPECT_EQ(log, Log{"button"});
    EXPECT_EQ(button->getTexture(), "button");
}

// The end of a touch dropped while input was off must not leave the menu stuck on it.
TEST_F(MenuTest, TouchWhoseEndWasLostDoesNotBlockTheMenu) {
    down({300, 200});
    dispatcher().setEnabled(false);
    up({300, 200});
    dispatcher().setEnabled(true);
    EXPECT_TRUE(log.empty());
    tap({300, 200});
    EXPECT_EQ(log, Log{"button"});
    EXPECT_EQ(button->getTexture(), "button");
}

// An item scaled to nothing (before it pops in) covers no point of the screen.
TEST_F(MenuTest, ItemScaledToNothingTakesNoTouch) {
    button->setScale(0);
    for (Vec2 p : {Vec2{300, 200}, Vec2{0, 0}, Vec2{900, 700}}) tap(p);
    EXPECT_EQ(log, (Log{"below", "below", "below"}));
}

TEST_F(MenuTest, HitTestFollowsTheItemsTransform) {
    holder->setPosition(100, 0);
    button->setRotation(90);  // now 50 wide and 100 high, centred on (400, 200)
    tap({420, 245});
    tap({430, 200});
    EXPECT_EQ(log, (Log{"button", "below"}));
}

TEST_F(MenuTest, TouchesInViewPixelsOfALargerFrameHitTheItem) {
    director().setOpenGLView(std::make_unique<GLView>("test", Size{2048, 1536}));
    dispatcher().touchBegan(0, {600, 1136});  // design (300, 200)
    dispatcher().touchEnded(0, {600, 1136});
    dispatcher().touchBegan(0, {300, 1136});  // design (150, 200)
    dispatcher().touchEnded(0, {300, 1136});
    EXPECT_EQ(log, (Log{"button", "below"}));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    auto* closing = MenuItemImage::create("button", "", [this](MenuItemImage* item) {
        item->getParent()->removeFromParent();
        log.push_back("closed");
    });
    closing->setPosition(700, 200);
    menu->addChild(closing);
    tap({700, 200});
    frames(1);
    tap({300, 200});
    EXPECT_EQ(log, (Log{"closed", "below"}));
}

}  // namespace
}  // namespace engine
