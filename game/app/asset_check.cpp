/*
 * Checks a folder against the list of files the game names and reports what is missing, unreadable
 * or oddly sized. The command line leads to runAssetCheck, which gathers the names and passes them
 * to checkAssetFolder. There a Checker turns each named file into one or more rows, following a
 * particle file to its picture and a skeleton to its atlas, pages and animations. The rows are
 * then grouped by scene, and one of two printers writes the finished report as a table or as JSON.
 * The exit status follows from the rows' status alone, so a size that is far off never fails the
 * check.
 */
#include "game/app/asset_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/file_checks.h"
#include "engine/core/skeleton/atlas.h"
#include "engine/core/skeleton/skeleton_data.h"

namespace fs = std::filesystem;
using Status = AssetCheckRow::Status;

namespace {

// Sizes within these factors of the placeholder's count as the same role.
constexpr float kSmallest = 2.0f / 3.0f, kLargest = 1.5f;
// Skeleton and atlas files larger than this are not real exports.
constexpr std::uintmax_t kMaxTextBytes = std::uintmax_t{64} << 20;

// These words go into the JSON; the table has its own marks. "?" is reached only by a value
// outside the enum.
const char* statusWord(Status s) {
    switch (s) {
        case Status::Ok:
            return "ok";
        case Status::Missing:
            return "missing";
        case Status::Unreadable:
            return "unreadable";
    }
    return "?";
}

std::string sizeText(const std::optional<engine::Size>& s) {
    if (!s) return "";
    std::ostringstream out;
    out << s->width << "x" << s->height;
    return out.str();
}

// Each axis is judged by itself, and one outside the range is enough. Against 100x100, 150x70
// passes (1.5 and 0.7) while 160x100 does not (1.6).
bool farOff(engine::Size got, engine::Size expected) {
    const float rx = got.width / expected.width, ry = got.height / expected.height;
    return rx < kSmallest || rx > kLargest || ry < kSmallest || ry > kLargest;
}

// The size is asked first, so that an oversized file is refused before any of it is loaded. `out`
// is left alone in that case.
bool readText(const fs::path& path, std::string& out) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxTextBytes) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    // A file that could not be opened leaves `in` failed. An empty file marks only `text` as
    // failed, so it counts as read and gives an empty string.
    return static_cast<bool>(in) || in.eof();
}

// Used once: made for a folder, given each file in turn, then emptied by take(). Rows are added in
// the order they are checked.
class Checker {
  public:
    explicit Checker(std::string folder) { report_.folder = std::move(folder); }

    void check(const NamedFile& f) {
        using engine::AssetUseKind;
        switch (f.kind) {
            case AssetUseKind::Picture:
                picture(f, "picture", f.name, engine::Assets::instance().manifestSize(f.name));
                break;
            case AssetUseKind::Sound:
                sound(f);
                break;
            case AssetUseKind::Particles:
                particles(f);
                break;
            case AssetUseKind::Skeleton:
            case AssetUseKind::Animation:
                skeleton(f);
                break;
        }
    }
    AssetCheckReport take() { return std::move(report_); }

  private:
    // The reference is into a vector, so it holds only until the next row is added. Callers finish
    // with one row before they start another or call a method that adds one.
    AssetCheckRow& row(const NamedFile& f, const char* kind, const std::string& name) {
        AssetCheckRow r;
        r.scene = f.scenes.empty() ? std::string(kStartUpScene) : f.scenes.front();
        r.kind = kind;
        r.name = name;
        r.scenes = f.scenes;
        report_.rows.push_back(std::move(r));
        return report_.rows.back();
    }
    // The row for a file of the folder; false (the row saying missing) when it is not there.
    bool found(AssetCheckRow& r, fs::path& path) {
        // `path` is filled in even when the result is false. The error_code overloads keep a
        // folder that cannot be read from throwing.
        path = fs::path(report_.folder) / r.name;
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) return true;
        r.status = Status::Missing;
        r.note = fs::exists(path, ec) ? "not a file" : "not in the folder";
        return false;
    }

    // Serves plain pictures, particle pictures and atlas pages, which differ in `kind`. Only plain
    // pictures come with an expected size; with none, the size is recorded but not compared. Adds
    // exactly one row, which particles() counts on.
    void picture(const NamedFile& f, const char* kind, const std::string& name,
                 std::optional<engine::Size> expected) {
        AssetCheckRow& r = row(f, kind, name);
        r.expected = expected;
        fs::path path;
        if (!found(r, path)) return;
        const engine::FileCheck c = engine::checkPngFile(path.string());
        r.size = c.size;
        if (!c.readable) {
            r.status = Status::Unreadable;
            r.note = c.problem;
        } else if (r.size && r.expected && farOff(*r.size, *r.expected)) {
            // The status is left as it is: a far-off size is a remark, and the report can still
            // pass.
            r.sizeFarOff = true;
            r.note = "far off the placeholder's " + sizeText(r.expected);
        }
    }

    void sound(const NamedFile& f) {
        AssetCheckRow& r = row(f, "sound", f.name);
        fs::path path;
        if (!found(r, path)) return;
        const engine::FileCheck c = engine::checkSoundFile(path.string());
        r.status = c.readable ? Status::Ok : Status::Unreadable;
        // An mp3 needs no remark; another readable format is named in the note.
        r.note = c.readable ? (c.what == "mp3" ? "" : c.what) : c.problem;
    }

    // A readable particle file gives two rows, its own and one for its picture. One that is
    // missing or unreadable gives only its own, as its picture is then unknown.
    void particles(const NamedFile& f) {
        AssetCheckRow& r = row(f, "particles", f.name);
        fs::path path;
        if (!found(r, path)) return;
        const engine::ParticleFileCheck c = engine::checkParticleFile(path.string());
        if (!c.readable) {
            r.status = Status::Unreadable;
            r.note = c.problem;
            return;
        }
        const std::string& pictureName = c.picture;
        const bool embedded = c.embeddedPicture;
        if (pictureName.empty()) {
            AssetCheckRow& p = row(f, "particle picture", "(none named)");
            p.status = embedded ? Status::Ok : Status::Missing;
            p.note = embedded ? "embedded in " + f.name : f.name + " names no picture";
            return;
        }
        // The index is kept, not a reference, because picture() adds a row and may move the
        // others.
        const size_t at = report_.rows.size();
        picture(f, "particle picture", pictureName, std::nullopt);
        AssetCheckRow& p = report_.rows[at];
        // The game draws the embedded picture when the named one is missing or broken.
        if (p.status != Status::Ok && embedded) {
            // The reason stays in front, as in "not in the folder; the one embedded in ... is
            // drawn", but the row then counts as ok.
            p.note += "; the one embedded in " + f.name + " is drawn";
            p.status = Status::Ok;
        }
        // Says where the name came from only if nothing more important was noted.
        p.note = p.note.empty() ? "named by " + f.name : p.note;
    }

    // Also handles files named for their animations. A skeleton that fails does not end the check:
    // its atlas still gets rows, and each animation gets one saying the skeleton cannot be read,
    // so the report names everything that depends on it.
    void skeleton(const NamedFile& f) {
        AssetCheckRow& r = row(f, "skeleton", f.name);
        engine::SkeletonData data;
        bool parsed = false;
        fs::path path;
        if (found(r, path)) {
            std::string text, problem;
            if (!readText(path, text)) {
                r.status = Status::Unreadable;
                r.note = "cannot be read";
            } else if (!engine::parseSkeletonJson(text, 1.0f, data, problem)) {
                r.status = Status::Unreadable;
                r.note = problem;
            } else {
                parsed = true;
            }
        }
        // From here on `r` must not be used, as atlas() and the loop below add rows.
        if (!f.atlas.empty()) atlas(f, data, parsed);
        for (const std::string& animation : f.animations) {
            AssetCheckRow& a = row(f, "animation", animation);
            if (!parsed) {
                a.status = Status::Unreadable;
                a.note = "its skeleton " + f.name + " cannot be read";
            } else if (!data.findAnimation(animation)) {
                a.status = Status::Missing;
                a.note = "not in " + f.name + ", which the game plays it from";
            } else {
                a.note = "in " + f.name;
            }
        }
    }

    // `parsed` tells whether `data` holds a skeleton. If not, the atlas is judged alone and its
    // pages are still checked.
    void atlas(const NamedFile& f, engine::SkeletonData& data, bool parsed) {
        AssetCheckRow& r = row(f, "atlas", f.atlas);
        fs::path path;
        if (!found(r, path)) return;
        std::string text, problem;
        engine::Atlas atlas;
        if (!readText(path, text)) {
            r.status = Status::Unreadable;
            r.note = "cannot be read";
            return;
        }
        if (!engine::parseAtlas(text, atlas, problem)) {
            r.status = Status::Unreadable;
            r.note = problem;
            return;
        }
        // Page names are copied out first, because bindAtlas is given the atlas by move below.
        std::vector<std::string> pages;
        for (const engine::AtlasPage& page : atlas.pages) pages.push_back(page.file);
        // Every picture the skeleton draws must be a region of the atlas.
        if (parsed && !engine::bindAtlas(data, std::move(atlas), problem)) {
            // Here the atlas itself parsed, but does not fit the skeleton. There is no return, so
            // its pages are still checked.
            r.status = Status::Unreadable;
            r.note = problem;
        }
        for (const std::string& page : pages) picture(f, "page", page, std::nullopt);
    }

    AssetCheckReport report_;
};

// Rows grouped by their first scene, scenes in the order the game reaches them.
void groupByScene(std::vector<AssetCheckRow>& rows) {
    // try_emplace numbers a scene only when it is first met, so rows of scenes A, B, A give A 0
    // and B 1 and sort to A, A, B. The stable sort keeps a skeleton's rows next to its atlas and
    // animations within the scene.
    std::map<std::string, size_t> order;
    for (const AssetCheckRow& r : rows) order.try_emplace(r.scene, order.size());
    std::stable_sort(rows.begin(), rows.end(), [&](const AssetCheckRow& a, const AssetCheckRow& b) {
        return order[a.scene] < order[b.scene];
    });
}

}  // namespace

// True for a report with no rows too.
bool AssetCheckReport::passed() const {
    return std::all_of(rows.begin(), rows.end(),
                       [](const AssetCheckRow& r) { return r.status == Status::Ok; });
}

// The order of `files` matters: it decides the order of the scenes in the report.
AssetCheckReport checkAssetFolder(const std::string& folder, const std::vector<NamedFile>& files) {
    Checker checker(folder);
    for (const NamedFile& f : files) checker.check(f);
    AssetCheckReport report = checker.take();
    groupByScene(report.rows);
    return report;
}

void printAssetTable(const AssetCheckReport& report, std::ostream& out) {
    size_t widest = 20;
    for (const AssetCheckRow& r : report.rows) widest = std::max(widest, r.name.size());
    int missing = 0, unreadable = 0, farOff = 0;
    std::string scene;
    out << "Files the game names, checked in " << report.folder << "\n";
    for (const AssetCheckRow& r : report.rows) {
        // Expects grouped rows; a scene whose rows were scattered would get its heading several
        // times.
        if (r.scene != scene) {
            scene = r.scene;
            out << "\n" << scene << "\n";
        }
        missing += r.status == Status::Missing;
        unreadable += r.status == Status::Unreadable;
        farOff += r.sizeFarOff;
        const char* mark = r.status == Status::Missing      ? "MISSING"
                           : r.status == Status::Unreadable ? "UNREADABLE"
                           : r.sizeFarOff                   ? "size?"
                                                            : "ok";
        out << "  " << std::left << std::setw(11) << mark << std::setw(17) << r.kind
            << std::setw(static_cast<int>(widest) + 1) << r.name << " " << std::setw(11)
            << sizeText(r.size) << " " << r.note << "\n";
    }
    // Far-off rows also count as found and readable: 10 rows with 2 missing and 1 unreadable give
    // 7, whatever their sizes.
    out << "\n"
        << report.rows.size() << " checked: " << report.rows.size() - missing - unreadable
        << " found and readable, " << missing << " missing, " << unreadable << " unreadable, "
        << farOff << " far off the placeholder's size\n"
        << (report.passed() ? "Everything the game needs is there and readable.\n"
                            : "Not everything the game needs is there and readable.\n");
}

// ordered_json keeps the keys in the order written here, where plain json would sort them by name.
void printAssetJson(const AssetCheckReport& report, std::ostream& out) {
    using json = nlohmann::ordered_json;
    auto size = [](const std::optional<engine::Size>& s) {
        // Sizes become whole numbers, with any fraction cut off; an unknown size is null rather
        // than left out.
        return s ? json::array({static_cast<long>(s->width), static_cast<long>(s->height)})
                 : json(nullptr);
    };
    json files = json::array();
    for (const AssetCheckRow& r : report.rows) {
        files.push_back({{"scene", r.scene},
                         {"kind", r.kind},
                         {"name", r.name},
                         {"status", statusWord(r.status)},
                         {"found", r.status != Status::Missing},
                         {"readable", r.status == Status::Ok},
                         {"size", size(r.size)},
                         {"expected", size(r.expected)},
                         {"sizeFarOff", r.sizeFarOff},
                         {"note", r.note},
                         {"scenes", r.scenes}});
    }
    out << json{{"folder", report.folder}, {"passed", report.passed()}, {"files", files}}.dump(2)
        << "\n";
}

// Goes over the arguments twice. The first pass only looks for the option, and without it nullopt
// lets the caller carry on, whatever else was given. Only when the check is asked for does the
// second pass refuse all other arguments.
std::optional<int> runAssetCheckIfAsked(int argc, char** argv, const std::function<void()>& play,
                                        std::ostream& out, std::ostream& err) {
    std::string folder;
    bool asked = false, json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == kCheckAssetsOption) {
            if (asked || i + 1 >= argc) {
                err << "glimmerwick: " << kCheckAssetsOption << " takes one folder\n";
                return 2;
            }
            asked = true;
            // The next argument is taken as the folder whatever it looks like, even if it equals
            // kJsonFlag.
            folder = argv[++i];
        } else if (a == kJsonFlag) {
            json = true;
        }
    }
    if (!asked) return std::nullopt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == kCheckAssetsOption) {
            // Steps over the folder, which would otherwise be refused as an unknown argument.
            ++i;
        } else if (a != kJsonFlag) {
            err << "glimmerwick: " << kCheckAssetsOption << " DIR takes only " << kJsonFlag
                << ", not '" << a << "'\n";
            return 2;
        }
    }
    return runAssetCheck(folder, json, play, out, err);
}

// Returns 0 when every row is ok, 1 when one is not, and 2 when there is no such folder. The
// folder is tested first, so a mistyped one is reported before `play` is handed on to gather the
// names.
int runAssetCheck(const std::string& folder, bool json, const std::function<void()>& play,
                  std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        err << "--check-assets '" << folder << "' is not a folder\n";
        return 2;
    }
    const AssetCheckReport report = checkAssetFolder(folder, gatherNamedFiles(play));
    json ? printAssetJson(report, out) : printAssetTable(report, out);
    return report.passed() ? 0 : 1;
}
