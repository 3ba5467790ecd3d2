/*
 * Keeps the app's links in one place and checks each separately, so either may be left null.
 */
#include "game/shared/shell_links.h"

namespace {
ShellLinks& linked() {
    static ShellLinks links;
    return links;
}
}  // namespace

void linkShell(const ShellLinks& links) {
    linked() = links;
}

engine::Scene* createLevelMapScene() {
    return linked().levelMap ? linked().levelMap() : nullptr;
}

float shellViewScale() {
    return linked().viewScale ? linked().viewScale() : 1.0f;
}
