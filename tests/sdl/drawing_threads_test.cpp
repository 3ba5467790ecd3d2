#include "engine/sdl/drawing_threads.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

constexpr double kInterval = 1.0 / 60;

// Feeds `frames` frames of `work` seconds each and gives the threads chosen after the last.
int after(DrawingThreads& threads, int frames, double work) {
    int chosen = threads.threads();
    for (int i = 0; i < frames; ++i) chosen = threads.afterFrame(work, kInterval);
    return chosen;
}

TEST(DrawingThreads, FramesThatFitStayOnOneThreadAndSlowOnesAreSharedOutUntilTheyFitAgain) {
    DrawingThreads threads(8);
    EXPECT_EQ(threads.threads(), 1);
    EXPECT_EQ(after(threads, 600, 0.001), 1);  // the idle title: a millisecond a frame
    EXPECT_EQ(after(threads, 1, 0.050), 1);    // one slow frame (a picture loading)
    EXPECT_EQ(after(threads, 1, 0.001), 1);
    EXPECT_EQ(after(threads, 5, 0.012), 1);  // a few slow frames in a row: not yet
    EXPECT_EQ(after(threads, 5, 0.012), 2);  // ten: twice the threads
    EXPECT_EQ(after(threads, 10, 0.012), 4);
    EXPECT_EQ(after(threads, 100, 0.012), 8);  // never more than the machine's
    // Frames at 3 ms on 8 threads would take 24 ms on one: they stay shared out.
    EXPECT_EQ(after(threads, 600, 0.003), 8);
    // At 0.4 ms they would fit a quarter of the interval on one: halved after two seconds.
    EXPECT_EQ(after(threads, 119, 0.0004), 8);
    EXPECT_EQ(after(threads, 1, 0.0004), 4);
    EXPECT_EQ(after(threads, 240, 0.0004), 1);
}

TEST(DrawingThreads, AMachineOfOneThreadDrawsOnOne) {
    DrawingThreads threads(1);
    EXPECT_EQ(after(threads, 100, 0.030), 1);
    DrawingThreads none(0);
    EXPECT_EQ(after(none, 100, 0.030), 1);
}

}  // namespace
}  // namespace engine::testing
