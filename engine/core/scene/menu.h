#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/node.h"

namespace engine {

// A button with a normal and a pressed picture; the pressed one shows while it is held.
class MenuItemImage : public Sprite {
  public:
    using Callback = std::function<void(MenuItemImage*)>;
    static MenuItemImage* create(const std::string& normal, const std::string& pressed,
                                 Callback callback);
    void setNormalImage(const std::string& picture);
    const std::string& normalImage() const { return normal_; }
    const std::string& pressedImage() const { return pressed_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setPressed(bool pressed);
    void activate();
    const char* kind() const override { return "item"; }

  private:
    std::string normal_, pressed_;
    Callback callback_;
    bool enabled_ = true;
    bool pressed_state_ = false;
};

// Holds items and takes the touches on them. A menu takes a touch only while it, all its
// ancestors and the touched item are visible and enabled; it swallows what it takes, and
// calls the item when the touch ends on it. A disabled or hidden menu lets the touch through.
class Menu : public Node {
  public:
    static Menu* create(MenuItemImage* item = nullptr);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    const char* kind() const override { return "menu"; }
    void onEnter() override;

  private:
    Menu() = default;
    ~Menu() override {
        if (held_) held_->release();
    }
    MenuItemImage* itemAt(Vec2 world) const;
    bool takesTouches() const;

    bool enabled_ = true;
    bool listening_ = false;
    MenuItemImage* held_ = nullptr;
    int heldTouch_ = -1;
};

}  // namespace engine
