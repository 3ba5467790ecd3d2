#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/node.h"
#include "engine/core/scene/ref.h"
#include "engine/core/skeleton/skeleton_data.h"

namespace engine {

class SkeletonPose;

// A skeletal animation node. Track 0 plays one named animation, looping or once, posed at the
// engine's frame time. The node's origin is the skeleton's origin; its bounding box is the box
// of the current pose's shown attachments (empty at the position when nothing shows).
class SkeletonAnimation : public Node {
  public:
    static SkeletonAnimation* createWithFiles(const std::string& skeletonFile,
                                              const std::string& atlasFile, float scale);
    // Shares the data of a loaded node (a preloaded renderer kept in a map).
    static SkeletonAnimation* createWithData(const SkeletonAnimation* loaded);
    // Over data read by readSkeletonTexts (tests and fuzzing, which have no files).
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    // Returns false when the animation is unknown to a loaded skeleton.
    bool setAnimation(int track, const std::string& name, bool loop);
    void clearTracks();
    // Bones, slots and draw order back to the setup pose at once; a playing animation poses
    // them again on the next frame.
    void setToSetupPose();
    const std::string& currentAnimation() const { return animation_; }
    bool isLooping() const { return loop_; }
    float animationTime() const { return time_; }
    bool isAnimationComplete() const;
    // Called when a played-once animation reaches its end and each time a looping one wraps.
    void setCompleteListener(std::function<void(const std::string&)> listener) {
        completeListener_ = std::move(listener);
    }
    void update(float dt) override;
    Rect getBoundingBox() const override;
    // The current pose, for the back ends that draw it (engine/core/skeleton/internal/).
    const SkeletonPose& pose() const { return *pose_; }
    const char* kind() const override { return "skeleton"; }
    std::string picture() const override { return data_ ? data_->skeletonFile : std::string(); }

  private:
    SkeletonAnimation();
    ~SkeletonAnimation() override;
    void init(std::shared_ptr<const SkeletonData> data);
    void poseAtTime();

    std::shared_ptr<const SkeletonData> data_;
    // Only the engine sees the pose's type; the node owns it for its lifetime.
    std::unique_ptr<SkeletonPose> pose_;
    std::string animation_;
    const AnimationData* clip_ = nullptr;
    bool loop_ = false;
    float time_ = 0;
    std::function<void(const std::string&)> completeListener_;
};

// Reads a JSON skeleton and its text atlas (with the pages' sizes). Failures give data with
// loaded = false and one log line naming the file and what is wrong.
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& skeletonFile,
                                                     const std::string& atlasFile, float scale);

// Reads a skeleton's JSON and atlas texts into `data` (its file names already set); the pages
// are found beside `atlasPath`, else in the asset folders, and their sizes read from their
// pictures. On success `data.loaded` is true and `note` holds what binding had to cut (for
// one log line, empty for a clean file); on failure `error` says why.
bool readSkeletonTexts(SkeletonData& data, std::string_view json, std::string_view atlas,
                       const std::string& atlasPath, float scale, std::string& error,
                       std::string& note);
// Its second half: the atlas text read and bound to `data`, already read from its JSON (a
// fuzzer reads one skeleton once and binds it to many atlases).
bool readSkeletonAtlas(SkeletonData& data, std::string_view atlas, const std::string& atlasPath,
                       std::string& error, std::string& note);

// Preloaded renderers by key; the map's references keep them alive.
using SkeletonMap = std::map<std::string, Retained<SkeletonAnimation>>;

}  // namespace engine
