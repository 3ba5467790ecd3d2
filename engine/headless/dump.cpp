/*
 * Writes the running scene to the trace as one line per node, in an order that follows local z:
 * children below zero, then their parent, then the remaining children. The walk starts at the
 * scene with depth 0, and the closing line is written even when no scene is running.
 */
#include "engine/core/platform/log.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"
#include "engine/headless/host.h"

namespace engine {
namespace {
void dumpNode(Node* n, int depth) {
    const Rect b = n->getBoundingBox();
    const Vec2 p = n->getPosition();
    trace::line("node", format("%d %s %s x=%.1f y=%.1f sx=%.1f sy=%.1f rot=%.1f op=%d vis=%d z=%d "
                               "tag=%d bx=%.1f by=%.1f bw=%.1f bh=%.1f",
                               depth, n->kind(), trace::quote(n->picture()).c_str(), p.x, p.y,
                               n->getScaleX(), n->getScaleY(), n->getRotation(), n->getOpacity(),
                               n->isVisible() ? 1 : 0, n->getLocalZOrder(), n->getTag(), b.minX(),
                               b.minY(), b.size.width, b.size.height));
}

void dumpTree(Node* n, int depth) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    // This relies on children sorted by z: with -1, 0 and 2, the parent's line comes second.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) dumpTree(kids[i], depth + 1);
    dumpNode(n, depth);
    for (; i < kids.size(); ++i) dumpTree(kids[i], depth + 1);
}
}  // namespace

void dumpScene() {
    if (Scene* s = Director::instance().getRunningScene()) dumpTree(s, 0);
    trace::line("dump-end");
}

}  // namespace engine
