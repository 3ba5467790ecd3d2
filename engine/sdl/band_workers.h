#pragma once

namespace engine {

// A few threads kept for sharing one drawing job out: `run` calls the job on the caller's
// thread (band 0) and on each worker (bands 1 and up) that is free to join before the caller's
// own call returns, and returns when all of those are done. The job takes its work from a
// counter (the quad filler's threads take slices of rows), so that it is all done even when
// the caller alone runs it, and must give the same picture for any number of bands. Only the
// drawing thread calls `run`, and never from inside a job.
class BandWorkers {
  public:
    using Job = void (*)(void* context, int band, int bands);

    static BandWorkers& instance();
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // Threads a job runs on: the machine's, at most 8 (1 runs everything inline); fewer when
    // the system would not start them all.
    int bands() const { return bands_; }
    // For benchmarks and tests: how many bands from now on (at least 1, at most 8).
    void setBands(int bands);
    // Runs `job(context, band, bands())` on the caller's band and on every worker that joins
    // in time, and waits for all of them.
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
