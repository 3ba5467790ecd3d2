// Writes placeholder assets so the game can be played and looked at before the real pictures
// and sounds are dropped in: a PNG for every picture of the manifests at its size, a short
// sound for every sound name in the game's sources, the particle files the game plays and a
// skeleton set (JSON, atlas, page) for every skeleton the game loads.
// Files already written by this build of the tool are kept, so re-runs are quick.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/render.h"
#include "tools/placeholder_art/canvas.h"
#include "tools/placeholder_art/particles.h"
#include "tools/placeholder_art/pictures.h"
#include "tools/placeholder_art/skeletons.h"
#include "tools/placeholder_art/sounds.h"

namespace fs = std::filesystem;

namespace {

struct Arguments {
    std::string out, manifests, sources, stamp;
};

bool parse(int argc, char** argv, Arguments& a) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--out")
            a.out = value;
        else if (key == "--manifests")
            a.manifests = value;
        else if (key == "--sources")
            a.sources = value;
        else if (key == "--stamp")
            a.stamp = value;
        else
            return false;
    }
    return !a.out.empty() && !a.manifests.empty();
}

// True when `path` was written after the tool was last built (and so is what it would write).
bool upToDate(const fs::path& path, fs::file_time_type toolTime) {
    std::error_code ec;
    const auto t = fs::last_write_time(path, ec);
    return !ec && t >= toolTime;
}

bool writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

placeholder::Canvas particleDot() {
    placeholder::Canvas dot(32, 32);
    for (int r = 16; r > 0; --r)
        dot.paint(placeholder::ellipse(16, 16, static_cast<float>(r), static_cast<float>(r)),
                  {1, 1, 1, 0.12f});
    return dot;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << "usage: placeholder_art --out DIR --manifests DIR [--sources DIR] "
                     "[--stamp FILE]\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(args.out, ec);
    const auto toolTime = fs::last_write_time(fs::read_symlink("/proc/self/exe", ec), ec);

    auto& assets = engine::Assets::instance();
    std::vector<fs::path> manifests;
    for (const auto& entry : fs::directory_iterator(args.manifests, ec))
        if (entry.path().extension() == ".txt") manifests.push_back(entry.path());
    for (const auto& m : manifests) assets.loadManifest(m.string());

    int written = 0, failed = 0;
    auto writePicture = [&](const std::string& name, const placeholder::Canvas& canvas) {
        if (engine::savePng(canvas.image(), (fs::path(args.out) / name).string())) {
            ++written;
        } else {
            std::cerr << "placeholder_art: cannot write \"" << name << "\"\n";
            ++failed;
        }
    };
    for (const auto& [name, size] : assets.manifest()) {
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        const fs::path path = fs::path(args.out) / name;
        const auto existing = engine::readPngSize(path.string());
        if (w <= 0 || h <= 0 || name.find('/') != std::string::npos) continue;
        if (existing && *existing == size && upToDate(path, toolTime)) continue;
        writePicture(name, placeholder::drawPicture(name, w, h));
    }
    if (!upToDate(fs::path(args.out) / placeholder::kParticlePicture, toolTime))
        writePicture(placeholder::kParticlePicture, particleDot());

    for (const auto& file : placeholder::particleFiles()) {
        const fs::path path = fs::path(args.out) / file.name;
        if (!upToDate(path, toolTime) && !writeBytes(path, file.text)) ++failed;
    }
    for (const auto& set : placeholder::skeletonSets()) {
        const fs::path base = fs::path(args.out) / set.name;
        const fs::path json = base.string() + ".json", atlas = base.string() + ".atlas",
                       page = base.string() + ".png";
        if (upToDate(json, toolTime) && upToDate(atlas, toolTime) && upToDate(page, toolTime))
            continue;
        if (engine::savePng(set.page, page.string()))
            ++written;
        else
            ++failed;
        if (!writeBytes(atlas, set.atlas) || !writeBytes(json, set.json)) ++failed;
    }
    if (!args.sources.empty()) {
        for (const auto& name : placeholder::soundNamesIn(args.sources)) {
            const fs::path path = fs::path(args.out) / name;
            if (upToDate(path, toolTime)) continue;
            const auto bytes = placeholder::soundFor(name);
            if (!writeBytes(path, std::string(bytes.begin(), bytes.end()))) ++failed;
        }
    }
    if (!args.stamp.empty()) writeBytes(args.stamp, std::to_string(written) + " written\n");
    if (written > 0)
        std::cout << "placeholder_art: " << written << " pictures in " << args.out << "\n";
    return failed == 0 ? 0 : 1;
}
