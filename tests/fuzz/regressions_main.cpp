// Runs every seed and every regression input through its fuzz target, in the sanitizer
// build: what the fuzzer once found stays found. Usage: fuzz_regressions FOLDER (tests/fuzz).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    int inputs = 0;
    for (const FuzzTarget& target : kFuzzTargets) {
        int ran = 0;
        for (const char* kind : {"corpus", "regressions"}) {
            const fs::path folder = fs::path(argv[1]) / kind / target.name;
            if (!fs::is_directory(folder)) continue;
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file() && entry.path().filename() != "README.md")
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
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
    return inputs > 0 ? 0 : 1;
}
