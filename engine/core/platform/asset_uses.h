#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// What the running game asks for by name: pictures, sounds, particle files, skeletons and the
// animations it plays, each with the scene it was asked for in. A tool that must know every
// file the game names (the asset checker) plays the game with recording on; off, as always in
// the game, noting a use costs one test of a flag.
enum class AssetUseKind : uint8_t { Picture, Sound, Particles, Skeleton, Animation };

struct AssetUse {
    AssetUseKind kind;
    std::string name;    // the file (for an animation: its skeleton file)
    std::string detail;  // a skeleton's atlas file, an animation's name; else empty
    std::string scene;   // where it was asked for
};

class AssetUses {
  public:
    static bool recording() { return recording_; }
    // Starts recording; `runningScene` names the scene a use belongs to when no scene is being
    // built (see Building).
    static void start(std::function<std::string()> runningScene);
    // Stops and hands over every use noted since start, in order (repeats included).
    static std::vector<AssetUse> stop();
    static void note(AssetUseKind kind, const std::string& name, const std::string& detail = {}) {
        if (recording_) add(kind, name, detail);
    }

    // While one lives, uses count for the scene being built rather than the one running (a
    // scene is built before it replaces the running one).
    class Building {
      public:
        explicit Building(const char* scene);
        ~Building();
        Building(const Building&) = delete;
        Building& operator=(const Building&) = delete;

      private:
        std::string outer_;
    };

  private:
    static void add(AssetUseKind kind, const std::string& name, const std::string& detail);
    static bool recording_;
};

}  // namespace engine
