#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/node.h"

// What the player sees of the running screen, found by picture rather than by field.

// The running scene's screen layer (its only child).
inline engine::Layer* runningLayer() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<engine::Layer*>(scene->getChildren().front());
}

// Sprites of the running scene showing `picture`, in drawing order.
inline std::vector<engine::Sprite*> spritesShowing(const std::string& picture) {
    std::vector<engine::Sprite*> found;
    if (engine::Scene* scene = engine::Director::instance().getRunningScene()) {
        scene->visitInDrawOrder([&](engine::Node* n) {
            auto* sprite = dynamic_cast<engine::Sprite*>(n);
            if (sprite && sprite->getTexture() == picture) found.push_back(sprite);
        });
    }
    return found;
}

inline engine::Sprite* spriteShowing(const std::string& picture) {
    auto found = spritesShowing(picture);
    return found.empty() ? nullptr : found.front();
}

// Particle systems of `file` among the node's children (the scenes burst their sparkles on a
// hint indicator).
inline int particleSystemsOn(const engine::Node& node, const std::string& file) {
    int n = 0;
    for (const engine::Node* child : node.getChildren()) {
        auto* p = dynamic_cast<const engine::ParticleSystem*>(child);
        if (p && p->file() == file) ++n;
    }
    return n;
}

inline engine::ParticleSystem* firstParticleSystem() {
    engine::ParticleSystem* found = nullptr;
    if (engine::Scene* scene = engine::Director::instance().getRunningScene()) {
        scene->visitInDrawOrder([&](engine::Node* n) {
            if (!found) found = dynamic_cast<engine::ParticleSystem*>(n);
        });
    }
    return found;
}

// Each needle appears in a line after the line that held the one before it.
inline ::testing::AssertionResult appearInOrder(const std::vector<std::string>& lines,
                                                const std::vector<std::string>& needles) {
    size_t at = 0;
    for (const std::string& needle : needles) {
        while (at < lines.size() && lines[at].find(needle) == std::string::npos) ++at;
        if (at == lines.size())
            return ::testing::AssertionFailure() << "missing, or out of order: " << needle;
        ++at;
    }
    return ::testing::AssertionSuccess();
}
