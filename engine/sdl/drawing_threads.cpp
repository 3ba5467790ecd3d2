#include "engine/sdl/drawing_threads.h"

#include <algorithm>

namespace engine {
namespace {
// A frame is slow when its work takes more than this share of the interval...
constexpr double kSlowShare = 0.5;
// ...and fits easily when one thread would do it (its work times its threads, which overstates
// it) within this share.
constexpr double kEasyShare = 0.25;
// Frames in a row that it takes to double the threads, and to halve them.
constexpr int kSlowFramesToDouble = 10;
constexpr int kEasyFramesToHalve = 120;
}  // namespace

DrawingThreads::DrawingThreads(int most) : most_(std::max(1, most)) {}

int DrawingThreads::afterFrame(double workSeconds, double interval) {
    const bool slow = workSeconds > interval * kSlowShare;
    const bool easy = workSeconds * threads_ < interval * kEasyShare;
    slowFrames_ = slow ? slowFrames_ + 1 : 0;
    easyFrames_ = easy ? easyFrames_ + 1 : 0;
    if (slowFrames_ >= kSlowFramesToDouble && threads_ < most_) {
        threads_ = std::min(most_, threads_ * 2);
        slowFrames_ = 0;
    } else if (easyFrames_ >= kEasyFramesToHalve && threads_ > 1) {
        threads_ = std::max(1, threads_ / 2);
        easyFrames_ = 0;
    }
    return threads_;
}

}  // namespace engine
