#pragma once

namespace engine {

// A few threads kept for splitting one drawing job into horizontal bands of the target: the
// caller's thread takes band 0, the workers the others, and `run` returns when all are done.
// Bands never share a pixel, so the picture is the same for any number of bands. Only the
// drawing thread calls `run`, and never from inside a job.
class BandWorkers {
  public:
    using Job = void (*)(void* context, int band, int bands);

    static BandWorkers& instance();
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // Bands a job is split into: the machine's threads, at most 8 (1 runs everything inline).
    int bands() const { return bands_; }
    // For benchmarks and tests: how many bands from now on (at least 1, at most 8).
    void setBands(int bands);
    // Runs `job(context, band, bands())` for every band and waits for all of them.
    void run(Job job, void* context);

  private:
    BandWorkers();
    struct Shared;
    void stopThreads();
    void startThreads();

    int bands_ = 1;
    Shared* shared_;
};

}  // namespace engine
