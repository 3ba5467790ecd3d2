// Targets that go on from reading to drawing: a skeleton bound to real pages, posed through
// every animation and drawn by SDL's software renderer; a particle system simulated and drawn
// both ways the window build draws particles (filled straight into a 32-bit frame, and as
// geometry where the filler refuses the frame's format, as on a 16-bit display).

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/particles/internal/particle_config.h"
#include "engine/core/particles/particle.h"
#include "engine/core/platform/assets.h"
#include "engine/core/scene/node.h"
#include "engine/core/scene/ref.h"
#include "engine/core/skeleton/skeleton.h"
#include "engine/sdl/band_workers.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/texture_cache.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

const fs::path kSkeletonSamples = fs::path(GW_SHARED_DIR) / "skeleton-samples";
const fs::path kParticleSamples = fs::path(GW_SHARED_DIR) / "particle-samples";

// A small software frame: drawing costs scale with it, and what breaks a renderer breaks it
// at any size.
constexpr int kWidth = 128, kHeight = 96;

class Canvas {
  public:
    explicit Canvas(Uint32 format)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, SDL_BITSPERPIXEL(format),
                                                  format)) {
        // One drawing thread: the fuzzer runs a process per core, and an input's cost stays
        // its own. The filler divides its rows the same way for any number of threads.
        BandWorkers::instance().setBands(1);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_) textures_ = std::make_unique<TextureCache>(renderer_, true);
    }
    ~Canvas() {
        textures_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws the tree as a frame does: cleared, then every node.
    void draw(Node* root) {
        if (!renderer_) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderFlush(renderer_);
        DrawTarget t;
        t.renderer = renderer_;
        t.textures = textures_.get();
        t.designToPixels = stretchDesignOver({1024, 768}, kWidth, kHeight);
        t.width = kWidth;
        t.height = kHeight;
        t.clipCopies = true;
        t.surface = surface_;
        drawTree(root, t);
        SDL_RenderFlush(renderer_);
    }

    // Pictures decoded for one input are not kept for the next.
    void forgetPictures() {
        if (textures_) textures_->clear();
        pagePaths_.clear();
    }

    // Pages are cached by their full path, and a mutated atlas can spell one page's path in
    // endless ways ("./a.png", "a.png"): past a few paths the pictures start again, so that a
    // long run's memory stays what one input needs.
    void notePages(const Atlas& atlas) {
        for (const AtlasPage& page : atlas.pages) pagePaths_.insert(page.path);
        if (pagePaths_.size() > kMostPagePaths) forgetPictures();
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    static constexpr size_t kMostPagePaths = 8;
    std::set<std::string> pagePaths_;
};

Canvas& frame32() {
    static Canvas canvas(SDL_PIXELFORMAT_ARGB8888);
    return canvas;
}
Canvas& frame16() {
    static Canvas canvas(SDL_PIXELFORMAT_RGB565);
    return canvas;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The real exports, read once: each sample's JSON and atlas, and all atlases as one of many
// pages (so any sample's skeleton binds to it).
struct Sample {
    std::string json, atlas;
    fs::path atlasPath;
    std::string firstPage;
    std::string version;  // "3.6", "3.8", "4.0": which sample a mutated skeleton came from
    // The JSON read once, not yet bound to an atlas: each atlas input binds a copy.
    std::shared_ptr<const SkeletonData> read;
};

// The major and minor version a skeleton file says it was written by.
std::string versionOf(std::string_view json) {
    const size_t key = json.find("\"spine\"");
    if (key == std::string_view::npos) return {};
    const size_t open = json.find('"', key + 7);
    if (open == std::string_view::npos) return {};
    return std::string(json.substr(open + 1, 3));
}
const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        std::vector<Sample> out;
        std::error_code ec;
        std::vector<fs::path> dirs;
        for (const auto& entry : fs::directory_iterator(kSkeletonSamples, ec))
            if (entry.is_directory()) dirs.push_back(entry.path());
        std::sort(dirs.begin(), dirs.end());
        for (const fs::path& dir : dirs) {
            Sample s;
            for (const auto& entry : fs::directory_iterator(dir, ec)) {
                if (entry.path().extension() == ".json") s.json = readFile(entry.path());
                if (entry.path().extension() == ".atlas") {
                    s.atlas = readFile(entry.path());
                    s.atlasPath = entry.path();
                }
            }
            Atlas atlas;
            std::string error;
            if (!s.json.empty() && parseAtlas(s.atlas, atlas, error))
                s.firstPage = atlas.pages.front().file;
            s.version = versionOf(s.json);
            auto read = std::make_shared<SkeletonData>();
            read->skeletonFile = "fuzz.json";
            read->atlasFile = "fuzz.atlas";
            if (!s.firstPage.empty() && parseSkeletonJson(s.json, 1.0f, *read, error)) {
                s.read = std::move(read);
                out.push_back(std::move(s));
            }
        }
        return out;
    }();
    return all;
}

// Binds, then draws the setup pose and every animation posed past its middle and held at its
// end.
void poseAndDraw(const std::shared_ptr<SkeletonData>& data) {
    Node* root = Node::create();
    root->retain();
    SkeletonAnimation* skeleton = SkeletonAnimation::createWithData(data);
    skeleton->setPosition(512, 200);
    skeleton->setScale(0.8f);
    root->addChild(skeleton);
    frame32().draw(root);
    for (const AnimationData& clip : data->clips) {
        skeleton->setAnimation(0, clip.name, false);
        skeleton->update(clip.duration * 0.6f + 1.0f / 60);
        frame32().draw(root);
        skeleton->update(clip.duration);
    }
    root->release();
    FramePool::instance().drain();
    frame32().notePages(data->atlas);
}

// A refusal always says why.
void refusalSaysWhy(const std::string& error) {
    if (error.empty()) __builtin_trap();
}

void bindAndDraw(std::string_view json, std::string_view atlas, const fs::path& atlasPath) {
    auto data = std::make_shared<SkeletonData>();
    data->skeletonFile = "fuzz.json";
    data->atlasFile = "fuzz.atlas";
    std::string error, note;
    if (!readSkeletonTexts(*data, json, atlas, atlasPath.string(), 1.0f, error, note))
        return refusalSaysWhy(error);
    poseAndDraw(data);
}

}  // namespace

int fuzzSkeletonDraw(const uint8_t* bytes, size_t size) {
    quietEngine();
    const auto& all = samples();
    if (all.empty()) return 0;
    // The JSON is the input; the atlas is the sample whose skeleton it was mutated from,
    // recognised by the version it was written by, else the first.
    const std::string_view json(reinterpret_cast<const char*>(bytes), size);
    const std::string version = versionOf(json);
    const Sample* atlas = &all.front();
    for (const Sample& s : all)
        if (s.version == version) atlas = &s;
    bindAndDraw(json, atlas->atlas, atlas->atlasPath);
    return 0;
}

int fuzzAtlasDraw(const uint8_t* bytes, size_t size) {
    quietEngine();
    const auto& all = samples();
    if (all.empty()) return 0;
    // The atlas is the input; the skeleton is the sample whose page it names first.
    const std::string_view atlas(reinterpret_cast<const char*>(bytes), size);
    const Sample* skeleton = &all.front();
    for (const Sample& s : all)
        if (atlas.substr(0, 200).find(s.firstPage) != std::string_view::npos) skeleton = &s;
    auto data = std::make_shared<SkeletonData>(*skeleton->read);
    std::string error, note;
    if (!readSkeletonAtlas(*data, atlas, skeleton->atlasPath.string(), error, note))
        refusalSaysWhy(error);
    else
        poseAndDraw(data);
    return 0;
}

int fuzzParticleDraw(const uint8_t* bytes, size_t size) {
    quietEngine();
    static const bool folders = [] {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(kParticleSamples, ec))
            if (entry.is_directory()) Assets::instance().addSearchPath(entry.path().string());
        return true;
    }();
    (void)folders;
    std::string error;
    auto config =
        parseParticleConfig(std::string_view(reinterpret_cast<const char*>(bytes), size), &error);
    if (!config) {
        refusalSaysWhy(error);
        return 0;
    }
    Node* root = Node::create();
    root->retain();
    ParticleSystem* system = ParticleSystem::createWithConfig("fuzz.plist", config);
    system->setPosition(512, 384);
    root->addChild(system);
    // A second and a half of frames at 20 per second, drawn after half a second and at the
    // end, both ways.
    for (int f = 1; f <= 30; ++f) {
        system->update(1.0f / 20);
        if (f % 20 == 10) {
            frame32().draw(root);
            frame16().draw(root);
        }
    }
    root->release();
    FramePool::instance().drain();
    // An embedded picture is cached under its file's name, which every input shares: it goes
    // with its input. Pictures read from files stay, as the files do, but only for so many
    // inputs: each picture name a mutated file makes up is remembered as missing.
    static int inputs = 0;
    if (!config->textureImageBytes.empty() || ++inputs % 256 == 0) {
        frame32().forgetPictures();
        frame16().forgetPictures();
    }
    return 0;
}
