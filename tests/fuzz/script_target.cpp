// The runner's script language over a small scene: a menu button, a sprite that follows the
// first finger and a listener for every finger, so touches, keys and waits all reach nodes.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/platform.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/menu.h"
#include "engine/headless/host.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

using namespace engine;

// More frames than this per input and the input is cut short: a day-long wait is valid, but
// the fuzzer has no day to give each input.
constexpr int kFrameBudget = 120;

class FuzzApp : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        Director& d = Director::instance();
        d.setOpenGLView(GLView::createWithName("fuzz"));
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        Assets::instance().setManifestSize("fuzz-button", {100, 50});
        Assets::instance().setManifestSize("fuzz-hero", {40, 40});
        MenuItemImage* item = MenuItemImage::create("fuzz-button", "", nullptr);
        item->setPosition(300, 200);
        layer->addChild(Menu::create(item));
        Sprite* hero = Sprite::create("fuzz-hero");
        layer->addChild(hero);
        auto listener = std::make_shared<TouchListener>();
        listener->onTouchBegan = [](Touch*, Event*) { return true; };
        listener->onTouchMoved = [hero, layer](Touch* t, Event*) {
            const Vec2 p = layer->convertToNodeSpace(t->getLocation());
            hero->setPosition(p);
            if (!std::isfinite(hero->getPosition().x) || !std::isfinite(hero->getPosition().y))
                std::abort();  // no touch may ever place a node nowhere
        };
        listener->onTouchEnded = [](Touch*, Event*) {};
        d.getEventDispatcher().addTouchListener(listener, layer);
        d.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { Director::instance().stopAnimation(); }
    void applicationWillEnterForeground() override { Director::instance().startAnimation(); }
};

}  // namespace

int fuzzScript(const uint8_t* data, size_t size) {
    quietEngine();
    Host host{HostOptions{}};
    FuzzApp app;
    if (!host.start(app)) return 0;
    int frames = 0;
    host.afterFrame = [&] {
        std::string unused;
        if (++frames > kFrameBudget) host.runCommand("quit", unused);
    };
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    // Messages go to standard error; the fuzzer needs them nowhere.
    std::streambuf* errors = std::cerr.rdbuf(nullptr);
    host.runScript(script, "fuzz", false);
    std::cerr.rdbuf(errors);
    std::cerr.clear();
    return 0;
}
