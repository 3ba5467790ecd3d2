/*
 * Reads the size and the animation durations from a JSON skeleton and keeps the clock of a node
 * that plays it. Both create methods give the node a shared SkeletonData; setAnimation picks a
 * name, update moves the time on and isAnimationComplete compares it with the stored duration.
 * Nothing here poses or draws bones. A failed load still yields a data object, so a node is built
 * in either case.
 */
#include "engine/core/skeleton.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace engine {

std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& skeletonFile,
                                                     const std::string& atlasFile, float scale) {
    auto data = std::make_shared<SkeletonData>();
    data->skeletonFile = skeletonFile;
    data->atlasFile = atlasFile;
    data->scale = scale;
    auto path = Assets::instance().findFile(skeletonFile);
    if (!path) {
        log("skeleton \"%s\": file not found; drawn as an empty node", skeletonFile.c_str());
        return data;
    }
    if (!Assets::instance().findFile(atlasFile)) {
        log("skeleton \"%s\": atlas \"%s\" not found; drawn as an empty node", skeletonFile.c_str(),
            atlasFile.c_str());
        return data;
    }
    try {
        std::ifstream in(*path);
        nlohmann::json j = nlohmann::json::parse(in);
        if (j.contains("skeleton")) {
            const auto& s = j["skeleton"];
            // A missing width or height counts as 100 before scaling: at scale 0.5 a width of 300
            // gives 150 and no width gives 50. Without a "skeleton" block the default size stays,
            // unscaled.
            data->size = {s.value("width", 100.0f) * scale, s.value("height", 100.0f) * scale};
        }
        if (j.contains("animations") && j["animations"].is_object()) {
            for (const auto& [name, anim] : j["animations"].items()) {
                // The longest keyed time in any timeline is the animation's duration.
                float longest = 0;
                // A std::function, because it calls itself; every level raises the same longest.
                // Keys at 0, 0.4 and 1.2 give 1.2, and an animation with no timed key gets 0.
                std::function<void(const nlohmann::json&)> scan = [&](const nlohmann::json& v) {
                    if (v.is_object()) {
                        if (v.contains("time") && v["time"].is_number())
                            longest = std::max(longest, v["time"].get<float>());
                        for (const auto& [k, child] : v.items()) scan(child);
                    } else if (v.is_array()) {
                        for (const auto& child : v) scan(child);
                    }
                };
                scan(anim);
                data->animations[name] = longest;
            }
        }
        // Set last, so an exception leaves it false even when the size or some durations are
        // stored already.
        data->loaded = true;
    } catch (const std::exception& e) {
        log("skeleton \"%s\": malformed (%s); drawn as an empty node", skeletonFile.c_str(),
            e.what());
    }
    return data;
}

SkeletonAnimation* SkeletonAnimation::createWithFiles(const std::string& skeletonFile,
                                                      const std::string& atlasFile, float scale) {
    auto* s = new SkeletonAnimation();
    s->data_ = loadSkeletonData(skeletonFile, atlasFile, scale);
    s->setContentSize(s->data_->size);
    s->setAnchorPoint({0.5f, 0.5f});
    s->autorelease();
    return s;
}

SkeletonAnimation* SkeletonAnimation::createWithData(const SkeletonAnimation* loaded) {
    auto* s = new SkeletonAnimation();
    // The other methods use data_ without a null check, so a null source gets empty data instead.
    s->data_ = loaded ? loaded->data_ : std::make_shared<SkeletonData>();
    s->setContentSize(s->data_->size);
    s->setAnchorPoint({0.5f, 0.5f});
    s->autorelease();
    return s;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (track != 0) return false;
    // Names are checked only against loaded data; after a failed load any name is accepted and
    // becomes the current one.
    if (data_->loaded && !data_->animations.count(name)) {
        log("skeleton \"%s\": no animation \"%s\"", data_->skeletonFile.c_str(), name.c_str());
        return false;
    }
    animation_ = name;
    loop_ = loop;
    time_ = 0;
    return true;
}

void SkeletonAnimation::clearTracks() {
    animation_.clear();
    time_ = 0;
}

void SkeletonAnimation::setToSetupPose() {
    time_ = 0;
}

bool SkeletonAnimation::isAnimationComplete() const {
    if (animation_.empty() || loop_) return false;
    auto it = data_->animations.find(animation_);
    // An animation without a known duration counts as complete at once, so a caller waiting for
    // its end is not held up.
    return it == data_->animations.end() || time_ >= it->second;
}

void SkeletonAnimation::update(float dt) {
    if (animation_.empty()) return;
    time_ += dt;
    auto it = data_->animations.find(animation_);
    // Subtracting keeps the overshoot: with duration 1.0, time 0.9 and dt 0.3 give 0.2. A duration
    // of 0 has to be kept out, as subtracting it would never end the loop.
    if (loop_ && it != data_->animations.end() && it->second > 0)
        while (time_ >= it->second) time_ -= it->second;
}

}  // namespace engine
