/*
 * Builds a bare screen scene with the settings panel as its one added child, at z order 100;
 * `init` fails if the layer's does.
 */
#include "game/scenes/Machine_Dishwash.h"

#include "game/services/setting_panel.h"
#include "game/shared/screen_layer.h"

namespace {
class EmptyMachineScreen : public ScreenLayer {
  public:
    bool init() override {
        if (!engine::Layer::init()) return false;
        addChild(setting_panel::create(), 100);
        finishBuild();
        return true;
    }
};
}  // namespace

engine::Scene* Machine_Dishwash::createScene() {
    return createScreenScene<EmptyMachineScreen>("Machine_Dishwash");
}
