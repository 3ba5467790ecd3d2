#include "engine/core/scene/name_overlay.h"

#include "engine/core/scene/node.h"

namespace engine {
namespace {
bool shown = false;
}  // namespace

bool nameOverlayShown() {
    return shown;
}

void showNameOverlay(bool on) {
    if (on == shown) return;
    shown = on;
    Node::lookChanged();  // every frame looks different now
}

}  // namespace engine
