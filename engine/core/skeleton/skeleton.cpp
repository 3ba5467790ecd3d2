/*
 * Turns a skeleton's JSON and atlas texts into shared, read-only data, and plays one animation of
 * it on a node. Loading finds and reads both files, looks for a live copy with the same contents,
 * and otherwise parses the JSON, sizes the atlas pages from their pictures and binds the two. A
 * failed load still yields data, so a node can be made from it and simply shows nothing. On each
 * frame the node moves its clock, then rebuilds its own pose from the setup values and the clip at
 * that time. Nodes share the data, but pose, clock and listener belong to each node.
 */
#include "engine/core/skeleton/skeleton.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/platform/art_budget.h"
#include "engine/core/platform/asset_uses.h"
#include "engine/core/platform/assets.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/picture_header.h"
#include "engine/core/skeleton/internal/skeleton_pose.h"

namespace engine {
namespace {

constexpr auto kLargestFile = static_cast<std::streamoff>(art_budget::kSkeletonFileBytes);
constexpr size_t kMostPages = 64;  // real atlases have one to four

// The size is checked before the buffer is allocated, so an oversized file costs no memory. tellg
// gives -1 on failure, which the negative test catches. An empty file succeeds with an empty
// string and is left for the parser to judge.
bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kLargestFile) return false;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    in.read(out.data(), size);
    return static_cast<bool>(in) || in.eof();
}

// A page lives beside its atlas; the asset folders are the fallback.
std::optional<std::string> findPage(const std::string& atlasPath, const std::string& page) {
    // With an error code, a path that can't be examined counts as not found instead of throwing.
    std::error_code ec;
    const auto beside = std::filesystem::path(atlasPath).parent_path() / page;
    if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
    return Assets::instance().findFile(page);
}

struct Files {
    std::string jsonPath, atlasPath, json, atlas;
};

// Messages about the skeleton file leave out its name because the caller's log line starts with
// it; those about the atlas must name it.
bool readFiles(const std::string& skeletonFile, const std::string& atlasFile, Files& f,
               std::string& error) {
    const auto jsonPath = Assets::instance().findFile(skeletonFile);
    if (!jsonPath) {
        error = "file not found";
        return false;
    }
    const auto atlasPath = Assets::instance().findFile(atlasFile);
    if (!atlasPath) {
        error = "atlas \"" + atlasFile + "\" not found";
        return false;
    }
    f.jsonPath = *jsonPath, f.atlasPath = *atlasPath;
    if (!readWhole(f.jsonPath, f.json)) {
        error = "unreadable or over the limit of " +
                std::to_string(art_budget::kSkeletonFileBytes >> 20) + " MiB";
        return false;
    }
    if (!readWhole(f.atlasPath, f.atlas)) {
        error = "atlas \"" + atlasFile + "\" unreadable or over the limit of " +
                std::to_string(art_budget::kSkeletonFileBytes >> 20) + " MiB";
        return false;
    }
    return true;
}

}  // namespace

// Never returns null. A failed load isn't remembered, so the next call reads the files again.
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& skeletonFile,
                                                     const std::string& atlasFile, float scale) {
    // Loaded data by files, contents and scale: renderers loaded from the same files (the
    // fourth and fifth preloaded fish) share one copy while any of them lives.
    struct Loaded {
        // Compared on a hit, so a file edited on disk under the same path is parsed afresh.
        std::string json, atlas;  // the contents it was read from
        // Weak, so this table doesn't keep a skeleton in memory after its last user is gone.
        std::weak_ptr<const SkeletonData> data;
    };
    static std::map<std::string, Loaded> loaded;
    auto empty = [&] {
        auto data = std::make_shared<SkeletonData>();
        data->skeletonFile = skeletonFile;
        data->atlasFile = atlasFile;
        data->scale = scale;
        return data;
    };
    Files files;
    std::string error;
    if (readFiles(skeletonFile, atlasFile, files, error)) {
        const std::string key =
            files.jsonPath + '\n' + files.atlasPath + '\n' + std::to_string(scale);
        if (auto it = loaded.find(key);
            it != loaded.end() && it->second.json == files.json && it->second.atlas == files.atlas)
            if (auto shared = it->second.data.lock()) return shared;
        auto data = empty();
        std::string note;
        if (readSkeletonTexts(*data, files.json, files.atlas, files.atlasPath, scale, error,
                              note)) {
            if (!note.empty()) log("skeleton \"%s\": %s", skeletonFile.c_str(), note.c_str());
            // Entries whose data has died still hold both texts, so they are swept out whenever a
            // new skeleton is added.
            for (auto it = loaded.begin(); it != loaded.end();)
                it = it->second.data.expired() ? loaded.erase(it) : std::next(it);
            // The texts are moved out here, after their last use. Nodes holding data from a
            // replaced entry keep it.
            loaded[key] = {std::move(files.json), std::move(files.atlas), data};
            return data;
        }
    }
    log("skeleton \"%s\": %s; drawn as an empty node", skeletonFile.c_str(), error.c_str());
    // A fresh object, since the failed read may have left the other one partly filled.
    return empty();
}

// The JSON must come first: binding walks the skins and attachments it produced. If it fails the
// atlas is not read, and the error is the parser's.
bool readSkeletonTexts(SkeletonData& data, std::string_view json, std::string_view atlasText,
                       const std::string& atlasPath, float scale, std::string& error,
                       std::string& note) {
    return parseSkeletonJson(json, scale, data, error) &&
           readSkeletonAtlas(data, atlasText, atlasPath, error, note);
}

bool readSkeletonAtlas(SkeletonData& data, std::string_view atlasText, const std::string& atlasPath,
                       std::string& error, std::string& note) {
    std::string pageNote;
    Atlas atlas;
    if (!parseAtlas(atlasText, atlas, error)) {
        error = "atlas \"" + data.atlasFile + "\": " + error;
        return false;
    }
    // Checked before any page is looked up or its picture opened.
    if (atlas.pages.size() > kMostPages) {
        error = "atlas \"" + data.atlasFile + "\": " + std::to_string(atlas.pages.size()) +
                " pages is over the limit of " + std::to_string(kMostPages);
        return false;
    }
    for (AtlasPage& page : atlas.pages) {
        const auto path = findPage(atlasPath, page.file);
        if (!path) {
            error = "atlas \"" + data.atlasFile + "\": page \"" + page.file + "\" not found";
            return false;
        }
        page.path = *path;
        // The picture's own size is what its texture coordinates divide: it wins over the
        // atlas's word, and a picture that may not be decoded leaves nothing to draw.
        const PictureFileCheck picture = checkPictureFile(*path);
        if (!picture.refusal.empty()) {
            error =
                "atlas \"" + data.atlasFile + "\": page \"" + page.file + "\": " + picture.refusal;
            return false;
        }
        const int width = static_cast<int>(picture.header->width);
        const int height = static_cast<int>(picture.header->height);
        // A page that states no size (0 x 0) is no mismatch. With several mismatches the note
        // keeps the last one.
        if ((page.width > 0 || page.height > 0) && (page.width != width || page.height != height))
            pageNote = "atlas \"" + data.atlasFile + "\": page \"" + page.file + "\" says " +
                       std::to_string(page.width) + " x " + std::to_string(page.height) +
                       ", its picture is " + std::to_string(width) + " x " +
                       std::to_string(height) + "; drawn at the picture's size";
        // Must be set before bindAtlas, which rejects pages without a size and divides by it.
        page.width = width, page.height = height;
    }
    if (!bindAtlas(data, std::move(atlas), error)) return false;
    note = pageNote.empty()           ? data.bindWarning
           : data.bindWarning.empty() ? pageNote
                                      : pageNote + "; " + data.bindWarning;
    // Set last, so it is true only once parsing, pages and binding have all succeeded.
    data.loaded = true;
    return true;
}
SkeletonAnimation::SkeletonAnimation() : pose_(std::make_unique<SkeletonPose>()) {}

// Defined here, where SkeletonPose is a complete type, as the unique_ptr needs to delete it.
SkeletonAnimation::~SkeletonAnimation() = default;

// The pose gets a plain pointer, so data_ must hold the shared one for as long as the pose is
// used.
void SkeletonAnimation::init(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    pose_->setData(data_.get());
    setAnchorPoint({0, 0});
    setContentSize({0, 0});
    autorelease();
}

SkeletonAnimation* SkeletonAnimation::createWithFiles(const std::string& skeletonFile,
                                                      const std::string& atlasFile, float scale) {
    AssetUses::note(AssetUseKind::Skeleton, skeletonFile, atlasFile);
    auto* s = new SkeletonAnimation();
    s->init(loadSkeletonData(skeletonFile, atlasFile, scale));
    return s;
}

// Null becomes empty data, which keeps data_ non-null; setAnimation relies on that.
SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    auto* s = new SkeletonAnimation();
    s->init(data ? std::move(data) : std::make_shared<SkeletonData>());
    return s;
}

// Shares only the data: the new node starts with its own pose and no animation.
SkeletonAnimation* SkeletonAnimation::createWithData(const SkeletonAnimation* loaded) {
    auto* s = new SkeletonAnimation();
    s->init(loaded ? loaded->data_ : std::make_shared<SkeletonData>());
    return s;
}

// A refused call leaves the current animation running. When the skeleton failed to load, any name
// is accepted with a null clip, so callers go on as usual. Setting the same name again restarts
// it.
bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (track != 0) return false;
    AssetUses::note(AssetUseKind::Animation, data_->skeletonFile, name);
    const AnimationData* clip = data_->findAnimation(name);
    if (data_->loaded && !clip) {
        log("skeleton \"%s\": no animation \"%s\"", data_->skeletonFile.c_str(), name.c_str());
        return false;
    }
    animation_ = name;
    clip_ = clip;
    loop_ = loop;
    time_ = 0;
    // Posed at once, so the first frame shows before any update.
    poseAtTime();
    return true;
}

// The pose stays as it was last set; the empty name is what stops update.
void SkeletonAnimation::clearTracks() {
    animation_.clear();
    clip_ = nullptr;
    time_ = 0;
}

void SkeletonAnimation::setToSetupPose() {
    pose_->setToSetupPose();
}

// A looping animation is never complete; a played-once one without a clip is complete at once.
bool SkeletonAnimation::isAnimationComplete() const {
    if (animation_.empty() || loop_) return false;
    return !clip_ || time_ >= clip_->duration;
}

// Starting from the setup values each time keeps changes from an earlier frame or animation from
// lingering.
void SkeletonAnimation::poseAtTime() {
    if (!clip_) return pose_->setToSetupPose();
    pose_->setupLocals();
    pose_->apply(*clip_, time_);
}

void SkeletonAnimation::update(float dt) {
    // Written as a negation so that a NaN step is ignored along with zero and negative ones.
    if (animation_.empty() || !(dt > 0)) return;
    const float duration = clip_ ? clip_->duration : 0;
    // Taken before the clock moves, so a held animation reports its end only once.
    const bool wasComplete = isAnimationComplete();
    time_ += dt;
    bool completed = false;
    if (loop_ && duration > 0) {
        if (time_ >= duration) {
            // The remainder is kept so the loop doesn't drift: with duration 1.5, time 1.4 and a
            // step of 0.2 give 1.6, which wraps to 0.1. A step spanning several loops still
            // reports one completion.
            time_ = std::fmod(time_, duration);
            completed = true;
        }
    } else if (time_ >= duration) {
        time_ = duration;  // a played-once animation holds its last pose
        completed = !wasComplete;
    }
    if (clip_) poseAtTime();
    // Called last, so an animation the listener starts isn't overwritten by this update.
    if (completed && completeListener_) completeListener_(animation_);
}

Rect SkeletonAnimation::getBoundingBox() const {
    const Affine m = nodeToParentTransform();
    // With nothing shown, the box is a zero-sized one where the skeleton's origin lands in the
    // parent.
    if (!pose_->hasBounds()) {
        const Vec2 at = m.apply({0, 0});
        return {at.x, at.y, 0, 0};
    }
    return pose_->boundsUnder(m);
}

}  // namespace engine
