#include "engine/sdl/band_workers.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/platform/log.h"

namespace engine {
namespace {
constexpr int kMostBands = 8;
}

// Workers sleep until the job's generation moves on, run their band, and count themselves
// out; the caller sleeps until the count reaches zero.
struct BandWorkers::Shared {
    std::mutex mutex;
    std::condition_variable wake, done;
    Job job = nullptr;
    void* context = nullptr;
    int bands = 1;
    unsigned generation = 0;
    int pending = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

// Never destroyed: workers still asleep when the process exits are simply ended with it,
// and a draw during exit still finds its pool.
BandWorkers& BandWorkers::instance() {
    static auto& workers = *new BandWorkers;
    return workers;
}

BandWorkers::BandWorkers() : shared_(new Shared) {
    const int machine = static_cast<int>(std::thread::hardware_concurrency());
    bands_ = std::clamp(machine, 1, kMostBands);
    startThreads();
}

BandWorkers::~BandWorkers() {
    stopThreads();
    delete shared_;
}

void BandWorkers::setBands(int bands) {
    bands = std::clamp(bands, 1, kMostBands);
    if (bands == bands_) return;
    stopThreads();
    bands_ = bands;
    startThreads();
}

void BandWorkers::startThreads() {
    Shared& s = *shared_;
    s.stopping = false;
    s.bands = bands_;
    // New workers wait for the next job, not the last one.
    const unsigned current = s.generation;
    for (int band = 1; band < bands_; ++band) {
        try {
            s.threads.emplace_back([&s, band, current] {
                unsigned seen = current;
                for (;;) {
                    Job job;
                    void* context;
                    int bands;
                    {
                        std::unique_lock lock(s.mutex);
                        s.wake.wait(lock, [&] { return s.stopping || s.generation != seen; });
                        if (s.stopping) return;
                        seen = s.generation;
                        job = s.job, context = s.context, bands = s.bands;
                    }
                    job(context, band, bands);
                    std::lock_guard lock(s.mutex);
                    if (--s.pending == 0) s.done.notify_one();
                }
            });
        } catch (const std::exception& e) {
            // Draw with the threads there are (the caller's counts as one).
            log("drawing: %d of %d drawing threads running (%s)", band, bands_, e.what());
            break;
        }
    }
    bands_ = s.bands = static_cast<int>(s.threads.size()) + 1;
}

void BandWorkers::stopThreads() {
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.wake.notify_all();
    for (auto& t : s.threads) t.join();
    s.threads.clear();
}

void BandWorkers::run(Job job, void* context) {
    Shared& s = *shared_;
    if (bands_ == 1) {
        job(context, 0, 1);
        return;
    }
    {
        std::lock_guard lock(s.mutex);
        s.job = job, s.context = context;
        s.pending = bands_ - 1;
        ++s.generation;
    }
    s.wake.notify_all();
    job(context, 0, bands_);
    std::unique_lock lock(s.mutex);
    s.done.wait(lock, [&] { return s.pending == 0; });
}

}  // namespace engine
