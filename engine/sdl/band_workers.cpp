#include "engine/sdl/band_workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/platform/log.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BAND_PAUSE() _mm_pause()
#else
#define BAND_PAUSE() ((void)0)
#endif

namespace engine {
namespace {
constexpr int kMostBands = 8;
// How long a worker keeps looking for the next job before it sleeps. A frame's jobs come a
// batch of pictures apart (a fraction of a millisecond); waking a sleeping thread can take
// longer than a batch's work on a busy machine, and then the caller fills it all alone.
constexpr auto kWorkerSpin = std::chrono::microseconds(500);
}  // namespace

// The caller publishes a job under the mutex and moves the generation on; a worker joins it
// (counted in `joined`) unless the caller has closed it, which it does as soon as its own band
// is done: a worker woken too late for a job skips it rather than keep the caller waiting.
// Workers look for the next generation for a while before they sleep on `wake`.
struct BandWorkers::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    Job job = nullptr;
    void* context = nullptr;
    int bands = 1;
    bool open = false;
    bool stopping = false;
    int sleeping = 0;
    std::atomic<unsigned> generation{0};
    // Workers inside the current job; the caller waits for it to come back to zero.
    alignas(64) std::atomic<int> joined{0};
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
    const unsigned current = s.generation.load();
    for (int band = 1; band < bands_; ++band) {
        try {
            s.threads.emplace_back([&s, band, current] {
                unsigned seen = current;
                for (;;) {
                    const auto until = std::chrono::steady_clock::now() + kWorkerSpin;
                    while (s.generation.load(std::memory_order_acquire) == seen &&
                           std::chrono::steady_clock::now() < until)
                        for (int i = 0; i < 64; ++i) BAND_PAUSE();
                    Job job;
                    void* context;
                    int bands;
                    {
                        std::unique_lock lock(s.mutex);
                        auto ready = [&] {
                            return s.stopping ||
                                   s.generation.load(std::memory_order_relaxed) != seen;
                        };
                        if (!ready()) {
                            ++s.sleeping;
                            s.wake.wait(lock, ready);
                            --s.sleeping;
                        }
                        if (s.stopping) return;
                        seen = s.generation.load(std::memory_order_relaxed);
                        if (!s.open) continue;
                        s.joined.fetch_add(1, std::memory_order_relaxed);
                        job = s.job, context = s.context, bands = s.bands;
                    }
                    job(context, band, bands);
                    s.joined.fetch_sub(1, std::memory_order_release);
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
    bool sleepers;
    {
        std::lock_guard lock(s.mutex);
        s.job = job, s.context = context;
        s.open = true;
        s.generation.fetch_add(1, std::memory_order_release);
        sleepers = s.sleeping > 0;
    }
    if (sleepers) s.wake.notify_all();
    job(context, 0, bands_);
    {
        std::lock_guard lock(s.mutex);
        s.open = false;
    }
    // The workers still inside are finishing their last share; it is soon done.
    while (s.joined.load(std::memory_order_acquire) > 0) {
        BAND_PAUSE();
        std::this_thread::yield();
    }
}

}  // namespace engine
