/*
 * Image buttons and the menu that handles touches for them. On first entering, the menu registers
 * one swallowing listener whose callbacks share held_ and heldTouch_: a touch-down picks an item
 * and holds it, moves switch its pressed look, and an end over the same item activates it. A held
 * item carries one extra reference, which whoever ends the hold must release.
 */
#include "engine/core/scene/menu.h"

#include "engine/core/scene/director.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                     Callback callback) {
    auto* item = new MenuItemImage();
    item->setAnchorPoint({0.5f, 0.5f});
    item->normal_ = normal;
    // Without a pressed picture the normal one serves for both states, so setPressed needs no
    // special case.
    item->pressed_ = pressed.empty() ? normal : pressed;
    item->callback_ = std::move(callback);
    item->setTexture(normal);
    item->autorelease();
    return item;
}

void MenuItemImage::setNormalImage(const std::string& picture) {
    normal_ = picture;
    // While the item is pressed the new picture is only stored; setPressed(false) shows it later.
    if (!pressed_state_) setTexture(picture);
}

void MenuItemImage::setPressed(bool pressed) {
    pressed_state_ = pressed;
    // The pressed picture is drawn at the item's size, so the hit box does not jump.
    Size keep = getContentSize();
    setTexture(pressed ? pressed_ : normal_);
    setContentSize(keep);
}

void MenuItemImage::activate() {
    if (callback_) callback_(this);
}

Menu* Menu::create(MenuItemImage* item) {
    auto* m = new Menu();
    if (item) m->addChild(item);
    m->autorelease();
    return m;
}

bool Menu::takesTouches() const {
    if (!enabled_) return false;
    // One hidden ancestor is enough to stop the whole menu from taking touches.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    const auto& kids = getChildren();
    // Runs from the last child to the first, so where items overlap the later one gets the touch.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // An item scaled to nothing covers no point (its transform has no inverse).
        const Affine m = item->nodeToWorldTransform();
        if (m.a * m.d - m.b * m.c == 0) continue;
        // The point is tested in the item's own space. For an item scaled by 2 with its lower-left
        // corner at (200, 100), the world point (300, 140) becomes (50, 20), which lies inside a
        // 100 by 40 item.
        Vec2 local = m.inverse().apply(world);
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    // The listener stays bound between visits, so entering again must not add a second one.
    if (listening_) return;
    listening_ = true;
    auto listener = std::make_shared<TouchListener>();
    listener->swallowTouches = true;
    // Clears the hold and restores the normal picture, then passes the item, or null, to the
    // caller together with the reference taken at touch-down.
    auto let_go = [this]() {
        MenuItemImage* item = held_;
        held_ = nullptr;
        if (item) item->setPressed(false);
        return item;
    };
    listener->onTouchBegan = [this, let_go](Touch* t, Event*) {
        // The newest finger wins: an older hold is dropped without calling its item, so a
        // hold whose end was lost (input was off when it lifted) never blocks the menu.
        if (MenuItemImage* stale = let_go()) stale->release();
        if (!takesTouches()) return false;
        MenuItemImage* item = itemAt(t->getLocation());
        if (!item) return false;
        held_ = item;
        heldTouch_ = t->getId();
        // Keeps the item alive if it is removed from the menu while the finger is still down.
        held_->retain();
        held_->setPressed(true);
        return true;
    };
    listener->onTouchMoved = [this](Touch* t, Event*) {
        if (!held_ || t->getId() != heldTouch_) return;
        // Sliding off shows the normal picture and sliding back presses the item again; the hold
        // never moves to another item.
        held_->setPressed(takesTouches() && itemAt(t->getLocation()) == held_);
    };
    listener->onTouchEnded = [this, let_go](Touch* t, Event*) {
        if (t->getId() != heldTouch_) return;
        // The hold ends before activate, so a callback that reaches this menu again finds nothing
        // held. The reference is released last, because the callback may remove the item.
        MenuItemImage* item = let_go();
        if (!item) return;
        if (takesTouches() && itemAt(t->getLocation()) == item) item->activate();
        item->release();
    };
    listener->onTouchCancelled = [this, let_go](Touch* t, Event*) {
        if (t->getId() != heldTouch_) return;
        if (MenuItemImage* item = let_go()) item->release();
    };
    Director::instance().getEventDispatcher().addTouchListener(listener, this);
}

}  // namespace engine
