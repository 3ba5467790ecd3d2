#include "engine/core/scene/name_overlay.h"

namespace engine {
namespace {
bool shown = false;
}  // namespace

bool nameOverlayShown() {
    return shown;
}

void showNameOverlay(bool on) {
    shown = on;
}

}  // namespace engine
