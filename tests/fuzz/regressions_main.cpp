// Runs every seed, every regression input and the shared sample exports through its fuzz
// target, in the sanitizer build: what the fuzzer once found stays found. Usage:
// fuzz_regressions FOLDER (tests/fuzz) [SHARED] (the sample exports' folder).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

namespace fs = std::filesystem;

// Walks the target table, gathers each target's input paths and hands every file's bytes to its
// function, all in one process, so state that one target leaves behind is still there for the
// next. A finding shows by ending the process before the closing total is printed.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [SHARED]\n", argv[0]);
        return 2;
    }
    int inputs = 0;
    for (const FuzzTarget& target : kFuzzTargets) {
        int ran = 0;
        for (const char* kind : {"corpus", "regressions"}) {
            const fs::path folder = fs::path(argv[1]) / kind / target.name;
            std::vector<fs::path> files;
            // With an error_code, a folder that can't be opened gives an empty range instead of an
            // exception, so a target without one simply adds nothing.
            std::error_code missing;
            for (const auto& entry : fs::directory_iterator(folder, missing))
                if (entry.is_regular_file() && entry.path().filename() != "README.md")
                    files.push_back(entry.path());
            // Directory order is unspecified, so sorting keeps runs comparable.
            std::sort(files.begin(), files.end());
            // The samples are tied to one kind so that they run once per target, not twice.
            if (argc == 3 && target.samples && std::string(kind) == "corpus") {
                std::error_code ec;
                for (const auto& entry :
                     fs::recursive_directory_iterator(fs::path(argv[2]) / target.samples, ec))
                    if (entry.is_regular_file() && entry.path().extension() == target.extension)
                        files.push_back(entry.path());
            }
            for (const fs::path& file : files) {
                std::ifstream in(file, std::ios::binary);
                const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
                target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                ++ran;
            }
        }
        std::printf("%-12s %4d inputs\n", target.name, ran);
        inputs += ran;
    }
    std::printf("%d inputs, no crash\n", inputs);
    // Running nothing at all, as with a mistyped FOLDER, counts as a failure.
    return inputs > 0 ? 0 : 1;
}
