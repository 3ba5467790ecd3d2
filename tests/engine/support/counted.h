#pragma once

#include "engine/core/scene/node.h"

namespace engine::testing_support {

// Node kinds that count how many of them are alive, to catch leaks and early frees.
template <typename Base>
class Counted : public Base {
  public:
    static Counted* create(int& alive, const std::string& name = {}) {
        auto* n = new Counted(alive);
        n->setName(name);
        n->autorelease();
        return n;
    }

  protected:
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }

  private:
    int& alive_;
};

using CountedNode = Counted<Node>;
using CountedScene = Counted<Scene>;

}  // namespace engine::testing_support
