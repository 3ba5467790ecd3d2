#pragma once

namespace engine {

// A few threads kept for sharing one drawing job out: `run` calls the job on the caller's
// thread (band 0) and on each worker (bands 1 and up) at once, and returns when all are done.
// The job decides how its work is divided (the quad filler's threads take slices of rows
// from a counter), and must give the same picture for any number of bands. Only the drawing
// thread calls `run`, and never from inside a job.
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
