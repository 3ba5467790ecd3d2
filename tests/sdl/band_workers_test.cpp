#include "engine/sdl/band_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace engine::testing {
namespace {

// Work items taken from a counter, as the quad filler's slices are; each band counts itself.
struct Items {
    std::atomic<int> next{0};
    std::vector<std::atomic<int>> done = std::vector<std::atomic<int>>(64);
    std::atomic<int> bandsSeen[8] = {};
    bool badBand = false;
};

void takeItems(void* context, int band, int bands) {
    Items& items = *static_cast<Items*>(context);
    if (band < 0 || band >= bands || ++items.bandsSeen[band] > 1) items.badBand = true;
    for (int i; (i = items.next.fetch_add(1)) < static_cast<int>(items.done.size());)
        ++items.done[static_cast<size_t>(i)];
}

// Jobs back to back, so small that the caller often finishes one before a worker joins: every
// item is done exactly once, each band runs at most once a job, and no worker is still inside
// a job once `run` has returned (its items, on the stack, are gone; the sanitiser would tell).
TEST(BandWorkers, EveryJobIsDoneOnceWhetherOrNotTheWorkersJoinIt) {
    BandWorkers& workers = BandWorkers::instance();
    const int machine = workers.bands();
    for (int bands : {2, 4, 8}) {
        workers.setBands(bands);
        for (int job = 0; job < 2000; ++job) {
            Items items;
            workers.run(takeItems, &items);
            int wrong = 0;
            for (const auto& d : items.done) wrong += d.load() != 1;
            ASSERT_EQ(wrong, 0) << bands << " bands, job " << job;
            ASSERT_FALSE(items.badBand) << bands << " bands, job " << job;
            ASSERT_EQ(items.bandsSeen[0].load(), 1);  // the caller always runs its own band
        }
    }
    workers.setBands(machine);
}

}  // namespace
}  // namespace engine::testing
