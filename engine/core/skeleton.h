#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/ref.h"

namespace engine {

// What a skeleton file and its atlas describe, shared by every node built from them.
struct SkeletonData {
    std::string skeletonFile, atlasFile;
    float scale = 1.0f;
    Size size{100, 100};
    std::map<std::string, float> animations;  // name -> duration in seconds
    bool loaded = false;                      // false: the files could not be read
};

// A skeletal animation node. Track 0 plays one named animation, looping or once.
class SkeletonAnimation : public Node {
  public:
    static SkeletonAnimation* createWithFiles(const std::string& skeletonFile,
                                              const std::string& atlasFile, float scale);
    // Shares the data of a loaded node (a preloaded renderer kept in a map).
    static SkeletonAnimation* createWithData(const SkeletonAnimation* loaded);
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    // Returns false when the animation is unknown to a loaded skeleton.
    bool setAnimation(int track, const std::string& name, bool loop);
    void clearTracks();
    void setToSetupPose();
    const std::string& currentAnimation() const { return animation_; }
    bool isLooping() const { return loop_; }
    float animationTime() const { return time_; }
    bool isAnimationComplete() const;
    void update(float dt) override;
    const char* kind() const override { return "skeleton"; }
    std::string picture() const override { return data_ ? data_->skeletonFile : std::string(); }

  private:
    SkeletonAnimation() = default;
    std::shared_ptr<const SkeletonData> data_;
    std::string animation_;
    bool loop_ = false;
    float time_ = 0;
};

// Loads the skeleton file's animation names and durations (a JSON skeleton); the atlas must
// exist. Failures give data with loaded = false and one log line.
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& skeletonFile,
                                                     const std::string& atlasFile, float scale);

// Preloaded renderers by key; the map's references keep them alive.
using SkeletonMap = std::map<std::string, Retained<SkeletonAnimation>>;

}  // namespace engine
