#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/scene/geometry.h"

namespace engine {

// Where the engine finds asset files and how big each picture is. A picture's size comes from
// the image file's header when the file exists in a search folder, else from the manifest,
// else a fallback size with one warning line per missing picture. Names may contain spaces.
class Assets {
  public:
    static Assets& instance();

    // Folders are searched in the order added; add real asset folders before placeholders.
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Manifest lines: `WIDTH HEIGHT NAME` (the name runs to the end of the line); `#` comments.
    // Returns false (and logs) when the file cannot be read; malformed lines are logged, skipped.
    bool loadManifest(const std::string& path);
    // The same from the manifest's text; `path` names it in messages.
    void loadManifestText(const std::string& text, const std::string& path);
    void setManifestSize(const std::string& name, Size size);
    std::optional<Size> manifestSize(const std::string& name) const;
    const std::unordered_map<std::string, Size>& manifest() const { return manifest_; }

    // Full path of the first search folder that holds `name`.
    std::optional<std::string> findFile(const std::string& name) const;
    Size pictureSize(const std::string& name);
    void reset();  // forget paths, manifest, cache and warnings (tests)

    static constexpr Size kFallbackSize{64, 64};

  private:
    std::vector<std::string> searchPaths_;
    std::unordered_map<std::string, Size> manifest_;
    std::unordered_map<std::string, Size> cache_;
    std::set<std::string> warned_;
};

// Width and height from a PNG file's header, or nothing when the file is not a readable PNG.
std::optional<Size> readPngSize(const std::string& path);
// The same from the file's first bytes (24 are needed).
std::optional<Size> readPngSizeFromBytes(std::string_view bytes);

}  // namespace engine
