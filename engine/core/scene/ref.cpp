#include "engine/core/scene/ref.h"

#include <cassert>

namespace engine {

void Ref::destroy() {
    assert(refs_ == 0);
    delete this;
}

Ref* Ref::autorelease() {
    FramePool::instance().add(this);
    return this;
}

FramePool& FramePool::instance() {
    static FramePool pool;
    return pool;
}

void FramePool::drain() {
    // Releasing can free nodes whose destructors autorelease more objects; keep going.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
}

}  // namespace engine
