/*
 * Checks the soap bubbles of the hand washing scene: first where they wait, hidden, and between
 * which layers they are drawn, then the rhythm of their pulse. The second test steps the scene
 * frame by frame and reads the scale of a few bubbles, since the pulse runs even while they are
 * invisible.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene/director.h"
#include "tests/game/dish_fixture.h"

namespace {

using engine::Vec2;

using BubbleField = HandDishTest;

TEST_F(BubbleField, SixtyFiveBubblesWaitHiddenAtTheirPlacesOverTheWashingSpot) {
    openHandWashing();
    const engine::Rect spot = scene().washingPlate()->getBoundingBox();
    for (int i = 0; i < kBubbleCount; ++i) {
        const engine::Sprite* b = scene().bubble(i);
        EXPECT_EQ(b->getPosition().x, kBubblePositions[i].x) << i;
        EXPECT_EQ(b->getPosition().y, kBubblePositions[i].y) << i;
        EXPECT_EQ(b->getOpacity(), 0) << i;
        EXPECT_TRUE(spot.containsPoint(b->getPosition())) << i;
    }
    // They draw over the plate and its soap, under the water.
    std::vector<const engine::Node*> order;
    // Records nodes in the order they are drawn, so a larger index in this list means nearer to
    // the viewer. The expected order is plate, puddle, bubbles, water.
    runningScene()->visitInDrawOrder([&order](engine::Node* n) { order.push_back(n); });
    auto drawn = [&order](const engine::Node* n) {
        return std::find(order.begin(), order.end(), n) - order.begin();
    };
    EXPECT_GT(drawn(scene().bubble(0)), drawn(scene().puddle()));
    EXPECT_GT(drawn(scene().puddle()), drawn(scene().washingPlate()));
    EXPECT_LT(drawn(scene().bubble(kBubbleCount - 1)), drawn(scene().water()));
}

TEST_F(BubbleField, EvenBubblesPulseEvery06SecondsAndOddOnesEvery08ForEver) {
    openHandWashing();
    // The moments each bubble is at its smallest (0.9) over a few seconds.
    const int watched[] = {0, 1, 2, 63, 64};
    // One list of times per watched bubble, in the order of watched, which holds both ends of the
    // field and both parities.
    std::vector<std::vector<double>> smallest(std::size(watched));
    float least = 1, most = 0;
    // Six seconds at 60 frames each: room for about ten pulses of 0.6 s or seven of 0.8 s, so at
    // least six lows are certain.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        host().frame();
        for (size_t k = 0; k < std::size(watched); ++k) {
            const engine::Sprite* b = scene().bubble(watched[k]);
            least = std::min(least, b->getScaleX());
            most = std::max(most, b->getScaleX());
            if (std::fabs(b->getScaleX() - 0.9f) < 1e-4f)
                smallest[k].push_back(engine::Director::instance().time());
        }
    }
    EXPECT_NEAR(least, 0.9f, 1e-4f);
    EXPECT_NEAR(most, 1.0f, 1e-4f);
    for (size_t k = 0; k < std::size(watched); ++k) {
        SCOPED_TRACE(watched[k]);
        const double period = watched[k] % 2 == 0 ? 0.6 : 0.8;
        ASSERT_GE(smallest[k].size(), 6u);
        // The tolerance of 0.02 s is slightly more than one frame, because a low can only be
        // noticed on a frame.
        for (size_t n = 1; n < smallest[k].size(); ++n)
            EXPECT_NEAR(smallest[k][n] - smallest[k][n - 1], period, 0.02);
    }
}

}  // namespace
