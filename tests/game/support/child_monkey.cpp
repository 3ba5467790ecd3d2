/*
 * Plays the game as a small child might, with weighted random gestures sent through the headless
 * host. Each step draws one kind of move, performs it and lets a few frames pass. In a room most
 * moves are chores, whose paths are worked out from the sprites the room shows at that moment;
 * elsewhere the gestures aim at known button places or at any point. Every draw comes from one
 * seeded generator, so an added, dropped or reordered draw changes all the events after it for the
 * same seed. ChildMonkey itself only forwards to Hands, which holds the state.
 */
#include "tests/game/support/child_monkey.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/headless/host.h"
#include "game/scenes/rooms/Bedroom_Clean.h"
#include "game/scenes/rooms/room_frame.h"
#include "game/scenes/rooms/room_tools.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "game/shared/screen_layer.h"

namespace {

using engine::Vec2;

// Where a child's eye goes first on each screen, in design points.
const std::vector<Vec2> kTitleButtons{{695, 367}, {833, 280}, {555, 280}, {60, 715}, {692, 626}};
// The level icons and the home button.
std::vector<Vec2> mapButtons() {
    std::vector<Vec2> buttons;
    // Takes every row, including levels that have no create function, so icons of unbuilt levels
    // are tapped too.
    for (const LevelRow& row : levelRows()) buttons.push_back(row.icon);
    buttons.push_back({70, 700});
    return buttons;
}
// Filled before main() runs, so levelRows() must not depend on another source file's globals
// having been constructed already.
const std::vector<Vec2> kMapButtons = mapButtons();
const std::vector<Vec2> kPanelButtons{{60, 710}, {60, 605}, {60, 500}, {60, 395}};
// The tray's buttons, where the rooms' tool table puts them.
std::vector<Vec2> toolButtons() {
    std::vector<Vec2> buttons;
    for (const rooms::ToolSpec& tool : rooms::kRoomTools) buttons.push_back(tool.home);
    return buttons;
}
const std::vector<Vec2> kToolButtons = toolButtons();

// Both lifts are subtracted from the target, so the finger stops below it: for a container at y
// 200 the waste gesture aims at 170, and for a toy's place at 200 it aims at 120.
constexpr Vec2 kWasteLift{0, 30};
constexpr Vec2 kToyLift{0, 80};

std::string runningName() {
    engine::Scene* s = engine::Director::instance().getRunningScene();
    return s ? s->getName() : std::string("(none)");
}

}  // namespace

class ChildMonkey::Hands {
  public:
    // The host is kept by reference and has to outlive this object.
    Hands(engine::Host& host, uint32_t seed) : host_(host), rng_(seed) {}

    void playFor(double seconds) {
        // Measured on the director's clock, and checked only between steps, so the last step can
        // run past the end by the length of its own waits.
        const double until = now() + seconds;
        while (now() < until) step();
    }

    // One event (a gesture, a key, leaving the app or a pause), then a few frames.
    void step() {
        act();
        // Counts moves, not touches: a burst of ten taps is one event.
        ++events_;
        frames(between(0, 20));
    }
    int events() const { return events_; }

  private:
    // The values index the two weight tables in act(), so a new move needs an entry at the same
    // position in both.
    enum Move {
        kTapAnywhere,
        kTapButton,
        kChore,
        kDrag,
        kLongPress,
        kDoubleTap,
        kTwoFingers,
        kTapBurst,
        kInterruptedHold,
        kBackKey,
        kLeaveAndReturn,
        kIdle,
    };

    void act() {
        // Weights in the order of Move. In a room the child mostly does what the room asks.
        static const std::vector<double> kOnScreens{18, 22, 0, 10, 4, 6, 6, 4, 1, 3, 1, 6};
        // Weights are relative and need not add up to 100. These sum to 101, so a chore comes up
        // in about 69 of 100 moves; its weight of 0 in the other table rules it out where no room
        // is running.
        static const std::vector<double> kInRooms{4, 6, 70, 4, 2, 3, 4, 2, 1, 1, 1, 3};
        const std::vector<double>& weights = runningScreen<Room_Clean>() ? kInRooms : kOnScreens;
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        switch (static_cast<Move>(pick(rng_))) {
            case kTapAnywhere:
                tap(anywhere());
                break;
            case kTapButton:
                tap(aimed());
                break;
            case kChore:
                chore();
                break;
            case kDrag:
                drag();
                break;
            case kLongPress:
                longPress();
                break;
            case kDoubleTap:
                doubleTap();
                break;
            case kTwoFingers:
                twoFingers();
                break;
            case kTapBurst:
                tapBurst();
                break;
            case kInterruptedHold:
                interruptedHold();
                break;
            case kBackKey:
                host_.backKey();
                break;
            case kLeaveAndReturn:
                // Each pause is paired with a resume; without it the following moves would go to
                // an app still in the background.
                host_.pause();
                host_.wait(real(0.2, 3.0));
                host_.resume();
                break;
            case kIdle:
                host_.wait(real(0.1, 2.5));
                break;
        }
    }

    // --- the gestures ---

    void tap(Vec2 p) {
        // Down and up arrive with no frame between them, so a button has to react without time
        // passing during the touch.
        host_.touchDown(p, 0);
        host_.touchUp(p, 0);
    }

    // Down at the first point, one move per point after it with `gap` frames between, up at the
    // last; `midway` (when given) happens halfway with the finger still down.
    void stroke(const std::vector<Vec2>& path, int gap = 1,
                const std::function<void()>& midway = {}) {
        // The path must hold at least one point. With exactly one, the loop is skipped and the
        // stroke is a plain tap.
        host_.touchDown(path.front(), 0);
        for (size_t i = 1; i < path.size(); ++i) {
            // For two points this fires at i = 1, before the last move. A path of one point would
            // never reach it.
            if (midway && i == path.size() / 2) midway();
            host_.touchMove(path[i], 0);
            frames(gap);
        }
        host_.touchUp(path.back(), 0);
    }

    // Takes 1 to 30 moves of up to 60 points along each axis, each from the clamped point before
    // it. The result has at least two points, which interruptedHold() relies on.
    std::vector<Vec2> wander() {
        Vec2 p = chance(0.5) ? aimed() : anywhere();
        std::vector<Vec2> path{p};
        for (int n = between(1, 30); n > 0; --n) {
            p = onScreen(p + Vec2{real(-60, 60), real(-60, 60)});
            path.push_back(p);
        }
        return path;
    }

    // With a gap of 0 all the moves arrive within one frame.
    void drag() { stroke(wander(), between(0, 2)); }

    // Something held when the back key comes or the app is sent away.
    void interruptedHold() {
        std::vector<Vec2> path = chorePath();
        // Replaces the empty path found outside a room and the single point of a picture frame or
        // lamp, neither of which would trigger the interruption.
        if (path.size() < 2) path = wander();
        stroke(path, 1, [this] {
            // Either the back key or a trip to the background, not both. Afterwards stroke() goes
            // on with its moves and the lift, so the game also receives the end of a touch it was
            // interrupted in.
            if (chance(0.5)) return host_.backKey();
            host_.pause();
            host_.wait(real(0.2, 3.0));
            host_.resume();
        });
    }

    void longPress() {
        const Vec2 p = chance(0.5) ? aimed() : anywhere();
        host_.touchDown(p, 0);
        host_.wait(real(0.5, 3.0));
        const Vec2 end = chance(0.5) ? onScreen(p + Vec2{real(-8, 8), real(-8, 8)}) : p;
        // Sent even when the end equals the start, so a move without any distance is covered as
        // well.
        host_.touchMove(end, 0);
        host_.touchUp(end, 0);
    }

    void doubleTap() {
        const Vec2 p = chance(0.7) ? aimed() : anywhere();
        tap(p);
        frames(between(1, 6));
        tap(onScreen(p + Vec2{real(-4, 4), real(-4, 4)}));
    }

    // Fingers 0 and 1 down together, moving in turns, lifted in either order.
    void twoFingers() {
        Vec2 p[2] = {chance(0.6) ? aimed() : anywhere(), chance(0.6) ? aimed() : anywhere()};
        host_.touchDown(p[0], 0);
        frames(between(0, 3));
        host_.touchDown(p[1], 1);
        for (int n = between(0, 15); n > 0; --n) {
            const int id = between(0, 1);
            p[id] = onScreen(p[id] + Vec2{real(-40, 40), real(-40, 40)});
            host_.touchMove(p[id], id);
            frames(between(0, 2));
        }
        const int first = between(0, 1);
        // The other finger is 1 - first: if finger 1 goes up first, finger 0 follows, and both are
        // always lifted before the next event.
        host_.touchUp(p[first], first);
        frames(between(0, 10));
        host_.touchUp(p[1 - first], 1 - first);
    }

    void tapBurst() {
        for (int n = between(3, 10); n > 0; --n) {
            tap(chance(0.6) ? aimed() : anywhere());
            frames(between(0, 2));
        }
    }

    // Something the running room asks for: waste into the bin, a toy onto its place, the frame
    // or the lamp, or a tool rubbed over its dirt. The whole path is worked out first, from
    // what the room shows now; the gesture then runs on points alone.
    void chore() {
        const std::vector<Vec2> path = chorePath();
        // stroke() cannot take an empty path, so with nothing to do the child taps a button
        // instead.
        if (path.empty()) return tap(aimed());
        stroke(path);
    }

    std::vector<Vec2> chorePath() {
        const Room_Clean* room = runningScreen<Room_Clean>();
        if (!room) return {};
        // Half the draws scrub, a quarter carry waste and a quarter tend the bedroom. In other
        // rooms tendBedroom() falls back to waste, which then gets half.
        switch (between(0, 3)) {
            case 0:
                return carryWaste(*room);
            case 1:
                return tendBedroom(*room);
            default:
                return scrub(*room);
        }
    }

    std::vector<Vec2> carryWaste(const Room_Clean& room) {
        std::vector<int> lying;
        for (int i = 0; i < room.wasteCount(); ++i) {
            const engine::Sprite* s = room.wasteObject(i);
            // Skips waste that is faded or no longer a direct child of the room, as there would be
            // nothing to pick up.
            if (s->getOpacity() == 255 && s->getParent() == &room) lying.push_back(i);
        }
        if (lying.empty()) return {};
        const int object = lying[between(0, static_cast<int>(lying.size()) - 1)];
        const Vec2 from = room.wasteObject(object)->getPosition();
        // Mostly to its own container; where there are several, now and then to another.
        const engine::Sprite* into = room.containerCount() > 1 && chance(0.2)
                                         ? room.container(between(0, room.containerCount() - 1))
                                         : room.containerFor(object);
        const Vec2 to = into->getPosition() - kWasteLift;
        return glide(from, onScreen(to + Vec2{real(-30, 30), real(-30, 30)}), between(3, 12));
    }

    std::vector<Vec2> tendBedroom(const Room_Clean& room) {
        const auto* bedroom = dynamic_cast<const Bedroom_Clean*>(&room);
        if (!bedroom) return carryWaste(room);
        if (chance(0.2)) {
            // A path of one point, which stroke() turns into a tap on the picture frame or the
            // lamp.
            const engine::Sprite* fixable =
                chance(0.5) ? bedroom->pictureFrameSprite() : bedroom->lampSprite();
            return {fixable->getPosition()};
        }
        std::vector<int> loose;
        for (int i = 0; i < Bedroom_Clean::kToyCount; ++i)
            if (bedroom->dirtyToy(i)->getOpacity() == 255) loose.push_back(i);
        // Once no dirty toy is fully visible the turn goes to the waste; this also keeps the index
        // draw below from getting an empty range.
        if (loose.empty()) return carryWaste(room);
        const int toy = loose[between(0, static_cast<int>(loose.size()) - 1)];
        const Vec2 to = bedroom->toyPlace(toy)->getPosition() - kToyLift;
        return glide(bedroom->dirtyToy(toy)->getPosition(),
                     onScreen(to + Vec2{real(-20, 20), real(-20, 20)}), between(3, 12));
    }

    std::vector<Vec2> scrub(const Room_Clean& room) {
        // Tools are numbered from 1, so the upper bound is the count itself.
        const int tool = between(1, room.toolCount());
        const engine::Sprite* button = room.toolButton(tool);
        std::vector<Vec2> dirty;
        for (int i = 0; i < room.dirtCount(tool); ++i) {
            const engine::Sprite* item = room.dirtItem(tool, i);
            // Only dirt this tool can work on now is a target, and touchToReach() turns its
            // position into the point where the finger has to be.
            if (room.toolCanWork(tool, i))
                dirty.push_back(room.touchToReach(tool, item->getPosition()));
        }
        std::vector<Vec2> path{button->getPosition()};
        // The path already starts on the tool's button, so the same stroke takes the tool and rubs
        // with it. With no dirt left there are no visits, and the draw from the empty list is
        // never made.
        for (int visits = dirty.empty() ? 0 : between(1, 3); visits > 0; --visits) {
            const Vec2 target = dirty[between(0, static_cast<int>(dirty.size()) - 1)];
            for (const Vec2& p : glide(path.back(), target, between(3, 10))) path.push_back(p);
            // Stays within 6 points of the target for 10 to 70 moves, which at the default gap of
            // stroke() is as many frames of rubbing.
            for (int n = between(10, 70); n > 0; --n)
                path.push_back(onScreen(target + Vec2{real(-6, 6), real(-6, 6)}));
        }
        // With nothing to rub, the tool is still pulled up to 200 points to the left, so picking
        // it up and letting it go are exercised.
        if (path.size() == 1) path.push_back(onScreen(path.back() + Vec2{-200, 0}));
        return path;
    }

    // --- points ---

    std::vector<Vec2> glide(Vec2 from, Vec2 to, int moves) {
        // Returns moves + 1 points, both ends included: from (0, 0) to (100, 50) in 4 moves the
        // second point is (25, 12.5).
        std::vector<Vec2> path{from};
        for (int i = 1; i <= moves; ++i)
            path.push_back(from + (to - from) * (static_cast<float>(i) / moves));
        return path;
    }

    Vec2 anywhere() { return {real(1, 1023), real(1, 767)}; }

    // A button of the running screen (now and then of another screen), slightly off centre.
    Vec2 aimed() {
        const std::string name = runningName();
        // In a room the tray draws the eye more than the panel, or no room would ever be done.
        const std::vector<Vec2>* buttons = chance(0.25) ? &kPanelButtons : &kToolButtons;
        // Any scene other than these two keeps the panel or tool buttons chosen above, and so does
        // having no scene at all.
        if (name == "Main_Screen") buttons = &kTitleButtons;
        if (name == "Level_Screen") buttons = &kMapButtons;
        if (chance(0.15)) {
            const std::vector<Vec2>* all[] = {&kTitleButtons, &kMapButtons, &kPanelButtons,
                                              &kToolButtons};
            // The draw covers all four lists, so it can also pick the running screen's own.
            buttons = all[between(0, 3)];
        }
        const Vec2 p = (*buttons)[between(0, static_cast<int>(buttons->size()) - 1)];
        return onScreen(p + Vec2{real(-12, 12), real(-12, 12)});
    }

    // Keeps points at least one unit inside the 1024 x 768 design area, however far a random
    // offset reaches.
    static Vec2 onScreen(Vec2 p) {
        return {std::clamp(p.x, 1.0f, 1023.0f), std::clamp(p.y, 1.0f, 767.0f)};
    }

    // --- the monkey's own dice ---

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Drawn as double and converted here, because a double could not go into the braces of a float
    // Vec2 without a cast.
    float real(double lo, double hi) {
        return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(rng_));
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) host_.frame();
    }
    static double now() { return engine::Director::instance().time(); }

    engine::Host& host_;
    std::mt19937 rng_;
    int events_ = 0;
};

ChildMonkey::ChildMonkey(engine::Host& host, uint32_t seed)
    : hands_(std::make_unique<Hands>(host, seed)) {}
// Defined here, where Hands is a complete type, since the unique_ptr needs that to delete it.
ChildMonkey::~ChildMonkey() = default;
void ChildMonkey::playFor(double seconds) {
    hands_->playFor(seconds);
}
void ChildMonkey::step() {
    hands_->step();
}
int ChildMonkey::events() const {
    return hands_->events();
}
