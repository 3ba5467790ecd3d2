/*
 * Feeds scripts and command lines to the headless host and checks what comes back: the status, the
 * text on standard error, the trace lines and the state of the scene. Scripts go in as string
 * streams and act on the same director, assets and ad plugin that the test reads afterwards, so a
 * test builds its scene first and runs the script second. The trace gathers across runs, which is
 * why tests that compare it clear it beforehand. The option tests need no scene: they hand an
 * argument list to the parser and read the options or the error text. The last test goes through
 * the start call with an application, where the others use a host that was not started.
 */
#include "engine/headless/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/random.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/menu.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineTest;
using Lines = std::vector<std::string>;

// Gives a test a running scene and a host with default options. The host is not started here: its
// scripts work on the director that the base fixture prepared, so nodes a test adds to scene() are
// what the script touches.
class HostTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        startScene();
    }
    // Runs a script the way the runner does; keeps what it printed on standard error.
    int run(const std::string& script, const std::string& name = "play.txt") {
        // Standard error is captured just around the script, and the capture is ended before
        // returning so that the next run can begin its own. Each call replaces errors, so a test
        // that runs several scripts must check the text between them.
        std::istringstream in(script);
        testing::internal::CaptureStderr();
        int status = host.runScript(in, name, false);
        errors = testing::internal::GetCapturedStderr();
        return status;
    }

    Host host{HostOptions{}};
    std::string errors;
};

// One faulty script and its expected message. The position must open the message, while the
// mention may stand anywhere after it, so a case can pin down just the quoted word and leave the
// rest of the wording free.
struct ErrorCase {
    const char* script;
    const char* where;    // NAME:LINE:
    const char* mention;  // part of the message that names the fault
};

TEST_F(HostTest, BadScriptLineStopsWithItsNameLineAndStatusTwo) {
    const ErrorCase cases[] = {
        {"wait 0.1\n# a comment\n\njump 3 4\n", "play.txt:4: ", "unknown command 'jump'"},
        {"tap 10 abc\n", "play.txt:1: ", "'abc' is not a number"},
        {"tap 0x10 5\n", "play.txt:1: ", "'0x10'"},
        {"tap nan 5\n", "play.txt:1: ", "'nan'"},
        {"tap 1e99 5\n", "play.txt:1: ", "'1e99'"},
        {"wait 0\ntap 10\n", "play.txt:2: ", "'tap' takes X Y"},
        {"wait\n", "play.txt:1: ", "'wait' takes SECONDS"},
        {"wait 1 2\n", "play.txt:1: ", "'wait' takes SECONDS"},
        {"wait -1\n", "play.txt:1: ", "'wait'"},
        {"drag 0 0 10 10 0\n", "play.txt:1: ", "'drag'"},
        {"drag 0 0 10\n", "play.txt:1: ", "'drag' takes"},
        {"back now\n", "play.txt:1: ", "'back' takes no arguments"},
        {"ad-available banner maybe\n", "play.txt:1: ", "'maybe'"},
        {"ad-available banner\n", "play.txt:1: ", "'ad-available' takes"},
        {"ad-height 2.5\n", "play.txt:1: ", "'ad-height'"},
        {"dump all\n", "play.txt:1: ", "'dump' takes no arguments"},
        // Numbers outside what a command can use: never a crash, a hang or an overflow.
        {"tap inf 5\n", "play.txt:1: ", "'inf' is out of range"},
        {"tap 5 -infinity\n", "play.txt:1: ", "'-infinity'"},
        {"move 3e38 3e38\n", "play.txt:1: ", "'3e38' is out of range for a coordinate"},
        {"down 1000001 5\n", "play.txt:1: ", "'1000001'"},
        {"drag 0 0 -1e7 0\n", "play.txt:1: ", "'-1e7'"},
        {"wait 1e10\n", "play.txt:1: ", "'1e10' is out of range for 'wait' seconds (0 to 86400)"},
        {"wait 1e18\n", "play.txt:1: ", "'1e18'"},
        {"wait 86400.5\n", "play.txt:1: ", "'86400.5'"},
        {"wait nan\n", "play.txt:1: ", "'nan'"},
        {"ad-height 3e9\n", "play.txt:1: ", "'3e9' is out of range"},
        {"ad-height -1\n", "play.txt:1: ", "'-1'"},
        {"ad-height 769\n", "play.txt:1: ", "(0 to 768)"},
        {"tap 1 2 10\n", "play.txt:1: ", "'10' is out of range for a finger id (0 to 9)"},
        {"down 1 2 1.5\n", "play.txt:1: ", "'1.5' is not a whole number"},
        {"up 1 2 -1\n", "play.txt:1: ", "'-1'"},
        {"tap 1 2 3 4\n", "play.txt:1: ", "'tap' takes X Y [FINGER]"},
        {"drag 0 0 1 1 5 12\n", "play.txt:1: ", "'12'"},
        {"drag 0 0 1 1 5 1 1\n", "play.txt:1: ", "'drag' takes"},
        // What a message quotes is short and printable, whatever the line held.
        {"tap 1 2345678901234567890123456789012345678901234567890\n",
         "play.txt:1: ", "'2345678901234567890123456789012345678901...'"},
        {"fly\x01\xff\xc3\xa9 1\n", "play.txt:1: ", "'fly\\x01\\xFF\xc3\xa9'"},
        // Characters that show as nothing or turn the text around are written out byte by byte:
        // a zero-width space, a C1 control, a right-to-left override, a mark not at the start.
        {"ju\xe2\x80\x8bmp 1\n", "play.txt:1: ", "'ju\\xE2\\x80\\x8Bmp'"},
        {"tap \xc2\x85 1\n", "play.txt:1: ", "'\\xC2\\x85' is not a number"},
        {"tap 1 \xe2\x80\xae"
         "2\n",
         "play.txt:1: ", "'\\xE2\\x80\\xAE2'"},
        {"wait 0\n\xef\xbb\xbfwait 1\n", "play.txt:2: ", "'\\xEF\\xBB\\xBFwait'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        clearTrace();
        // The scripts in the table end with a newline, so the added echo is a line of its own
        // after the fault. It must leave no trace, which shows that the script stopped there
        // instead of skipping the bad line.
        EXPECT_EQ(run(std::string(c.script) + "echo not reached\n"), 2);
        EXPECT_TRUE(errors.starts_with(c.where)) << errors;
        EXPECT_NE(errors.find(c.mention), std::string::npos) << errors;
        EXPECT_EQ(errors.back(), '\n');
        // One newline, and that at the very end, means the message is a single line even when the
        // script line held control characters.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_TRUE(traced("echo").empty());
    }
}

TEST_F(HostTest, OverlongLineStopsTheScriptWithoutKeepingOrEchoingIt) {
    const std::string huge(5'000'000, 'w');
    // The long line is the second one, and the whole message is compared, so none of the five
    // million characters may show up in it. The status is 2, as for other bad lines.
    EXPECT_EQ(run("wait 0\ntap " + huge + " 1\necho not reached\n"), 2);
    EXPECT_EQ(errors, "play.txt:2: line is longer than 4096 bytes\n");
    // The same without any newline at all, and a line exactly at the limit is still read.
    EXPECT_EQ(run(huge), 2);
    EXPECT_EQ(errors, "play.txt:1: line is longer than 4096 bytes\n");
    clearTrace();
    // "echo " is 5 bytes and the text 4091, which makes 4096 without the newline. The limit
    // therefore counts the line's content and not its end.
    EXPECT_EQ(run("echo " + std::string(4091, 'e') + "\n"), 0) << errors;
    EXPECT_EQ(traced("echo").size(), 1u);
}

// Scripts written on any system read alike: a byte-order mark at the start is skipped and CR,
// LF and CRLF each end one line, so the line numbers of messages match the editor's.
TEST_F(HostTest, ByteOrderMarkAndEveryLineEndReadAlike) {
    // The label is what a failure shows, since the scripts differ mostly in invisible characters.
    // The script is a whole text whose last line is the bad one.
    struct Case {
        const char* label;
        std::string script;
        const char* where;  // where the bad last line is reported
    };
    const Case cases[] = {
        {"LF", "echo a\necho b\n\nfly\n", "play.txt:4: "},
        {"CRLF", "echo a\r\necho b\r\n\r\nfly\r\n", "play.txt:4: "},
        {"CR", "echo a\recho b\r\rfly\r", "play.txt:4: "},
        {"mixed, no end on the last", "echo a\recho b\n\r\nfly", "play.txt:4: "},
        {"mark, then CRLF",
         "\xef\xbb\xbf"
         "echo a\r\necho b\r\n# c\r\nfly\r\n",
         "play.txt:4: "},
        {"mark, then CR",
         "\xef\xbb\xbf"
         "echo a\recho b\r\rfly",
         "play.txt:4: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clearTrace();
        EXPECT_EQ(run(c.script), 2);
        EXPECT_EQ(errors, std::string(c.where) + "unknown command 'fly'\n");
        const Lines echoes = traced("echo");
        // A fatal check, because the lines below index both entries.
        ASSERT_EQ(echoes.size(), 2u);
        EXPECT_NE(echoes[0].find("echo a"), std::string::npos) << echoes[0];
        EXPECT_TRUE(echoes[0].ends_with("echo a")) << "no CR left in the line";
        EXPECT_TRUE(echoes[1].ends_with("echo b"));
    }
}

// A layer that records which finger did what, in design points.
class FingerLayer : public Layer {
  public:
    // The listener is registered with the layer as its node, so it is asked while the layer is in
    // the running scene, and the raw pointer in the callbacks is the layer itself. The layer keeps
    // a reference to the caller's list, which must still exist whenever a touch arrives.
    static FingerLayer* create(Lines& seen) {
        auto* l = new FingerLayer(seen);
        auto listener = std::make_shared<TouchListener>();
        listener->onTouchBegan = [l](Touch* t, Event*) { return l->note("down", t); };
        listener->onTouchMoved = [l](Touch* t, Event*) { l->note("move", t); };
        listener->onTouchEnded = [l](Touch* t, Event*) { l->note("up", t); };
        Director::instance().getEventDispatcher().addTouchListener(listener, l);
        l->autorelease();
        return l;
    }

  private:
    explicit FingerLayer(Lines& seen) : seen_(seen) {}
    // Returning true claims the touch when it begins; without that claim the moves and the end of
    // that finger would not come here. The other two callbacks ignore the result. Coordinates are
    // cut to whole numbers so the expected text stays simple.
    bool note(const char* what, Touch* t) {
        const Vec2 p = t->getLocation();
        seen_.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                        std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)));
        return true;
    }
    Lines& seen_;
};

TEST_F(HostTest, FingerIdsLetOneFingerHoldWhileAnotherTaps) {
    Lines seen;
    scene()->addChild(FingerLayer::create(seen));
    // Finger 1 stays down while finger 9 taps and finger 2 drags, and its own move and end still
    // arrive. The drag's last two numbers are its steps and its finger: two steps from 10,10 to
    // 30,30 give moves at 20,20 and 30,30, then the end at 30,30. The last tap names no finger and
    // uses 0.
    ASSERT_EQ(run("down 100 100 1\n"
                  "tap 500 400 9\n"
                  "move 120 110 1\n"
                  "drag 10 10 30 30 2 2\n"
                  "up 120 110 1\n"
                  "tap 7 8\n"),
              0)
        << errors;
    EXPECT_EQ(seen, (Lines{"down 1 100,100", "down 9 500,400", "up 9 500,400", "move 1 120,110",
                           "down 2 10,10", "move 2 20,20", "move 2 30,30", "up 2 30,30",
                           "up 1 120,110", "down 0 7,8", "up 0 7,8"}));
}

TEST_F(HostTest, CommentsAndBlankLinesAreSkipped) {
    const uint64_t before = director().frames();
    // Half a second is 30 frames at 60 a second, so the count also proves that "#wait 10", with no
    // space after the sign, was not run. Echo drops the blanks before its text and before the
    // trailing comment but keeps those between words, and a bare echo prints its name alone.
    EXPECT_EQ(run("# start\n\n   \n\twait 0.5   # half a second\necho  hello   world  # note\n"
                  "  echo\n#wait 10\n",
                  "comments.txt"),
              0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(director().frames() - before, 30u);
    EXPECT_EQ(traced("echo"), (Lines{"echo hello   world", "echo"}));

    // Lines written on another system end in CR LF.
    clearTrace();
    // A CR left on a line would show in the echoed text and would make "2\r" a bad number for tap,
    // so both the status and the trace are checked.
    EXPECT_EQ(run("echo dos\r\nwait 0.5\r\n\r\ntap 1 2\r\n"), 0) << errors;
    EXPECT_EQ(traced("echo"), Lines{"echo dos"});
}

// A duration as the script spells it and the frames it should take at 60 frames a second.
struct WaitCase {
    const char* seconds;
    uint64_t frames;
};

TEST_F(HostTest, WaitRoundsToWholeFrames) {
    // Seconds times 60, rounded to the nearest whole: 0.008 gives 0.48 and so 0 frames, 0.009
    // gives 0.54 and so 1, 0.991 gives 59.46 and so 59. The half case 0.025 gives 1.5 and goes up
    // to 2.
    const WaitCase cases[] = {{"0", 0},     {"0.008", 0}, {"0.009", 1}, {"0.0166667", 1},
                              {"0.025", 2}, {"0.04", 2},  {"0.5", 30},  {"0.991", 59},
                              {"1", 60},    {"2.5", 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The frame counter runs on from case to case, so the difference is compared and not the
        // total.
        const uint64_t before = director().frames();
        ASSERT_EQ(run(std::string("wait ") + c.seconds + "\n"), 0) << errors;
        EXPECT_EQ(director().frames() - before, c.frames);
    }
}

TEST_F(HostTest, EchoPrintsTheSimulatedTimeWithThreeDecimals) {
    // Puts the simulated clock back to zero. The dump tests, which do not reset, see 0.017 because
    // one frame has already passed when their script begins.
    director().reset();
    clearTrace();
    ASSERT_EQ(run("echo at start\nwait 1\necho ready\nwait 0.25\necho set, go!\nwait 100\n"
                  "echo later\n"),
              0);
    Lines echoes;
    // The full trace lines are read here because traced() gives the text without the time. The
    // filter also leaves out whatever else the waits put into the trace. The last wait is 6000
    // frames long, so error adding up in the clock would show in 101.250.
    for (const auto& line : traceLines())
        if (line.find(" echo ") != std::string::npos) echoes.push_back(line);
    EXPECT_EQ(echoes, (Lines{"0.000 echo at start", "1.000 echo ready", "1.250 echo set, go!",
                             "101.250 echo later"}));
}

// scene
//   layer (anchor at its top, squeezed to half height)
//     shadow: hidden, half transparent, drawn before the layer
//     hero: doubled, turned a quarter, tagged
//   menu
//     item
class DumpTest : public HostTest {
  protected:
    // Builds the tree drawn above with numbers that make each box checkable. The layer is 768 high
    // and halved about its top, so it covers 384 to 768. The hero grows from 40x20 to 80x40 and
    // the quarter turn makes that 40x80 around (100, 50), hence 80,10 as its corner. That box is
    // in the layer's own space: the layer's half height does not squeeze it.
    void SetUp() override {
        HostTest::SetUp();
        Layer* layer = Layer::create();
        layer->setAnchorPoint({0.5f, 1});
        layer->setScaleY(0.5f);
        scene()->addChild(layer);
        Sprite* shadow = sprite("shadow", {30, 10});
        shadow->setPosition(50, 60);
        shadow->setOpacity(128);
        shadow->setVisible(false);
        layer->addChild(shadow, -1);
        Sprite* hero = sprite("hero", {40, 20});
        hero->setPosition(100, 50);
        hero->setScale(2);
        hero->setRotation(90);
        layer->addChild(hero, 3, 7);
        // The button gets its size from the manifest, not from a picture file. With 100x50 centred
        // on (300, 200) its box starts at 250,175.
        Assets::instance().setManifestSize("button", {100, 50});
        MenuItemImage* item = MenuItemImage::create("button", "", nullptr);
        item->setPosition(300, 200);
        scene()->addChild(Menu::create(item), 1);
    }
};

// The number after "node" is the depth in the tree. Lines follow drawing order, so the shadow at
// depth 2 comes before the layer that is its parent, because its z is negative. Hidden nodes are
// listed too, with vis=0. The line dump-end closes the list, so a reader knows where it stops.
const Lines kDump = {
    "0.017 node 0 scene \"\" x=0.0 y=0.0 sx=1.0 sy=1.0 rot=0.0 op=255 vis=1 z=0 tag=-1 bx=0.0 "
    "by=0.0 bw=1024.0 bh=768.0",
    "0.017 node 2 sprite \"shadow\" x=50.0 y=60.0 sx=1.0 sy=1.0 rot=0.0 op=128 vis=0 z=-1 "
    "tag=-1 bx=35.0 by=55.0 bw=30.0 bh=10.0",
    "0.017 node 1 layer \"\" x=0.0 y=0.0 sx=1.0 sy=0.5 rot=0.0 op=255 vis=1 z=0 tag=-1 bx=0.0 "
    "by=384.0 bw=1024.0 bh=384.0",
    "0.017 node 2 sprite \"hero\" x=100.0 y=50.0 sx=2.0 sy=2.0 rot=90.0 op=255 vis=1 z=3 tag=7 "
    "bx=80.0 by=10.0 bw=40.0 bh=80.0",
    "0.017 node 1 menu \"\" x=0.0 y=0.0 sx=1.0 sy=1.0 rot=0.0 op=255 vis=1 z=1 tag=-1 bx=0.0 "
    "by=0.0 bw=0.0 bh=0.0",
    "0.017 node 2 item \"button\" x=300.0 y=200.0 sx=1.0 sy=1.0 rot=0.0 op=255 vis=1 z=0 tag=-1 "
    "bx=250.0 by=175.0 bw=100.0 bh=50.0",
    "0.017 dump-end",
};

TEST_F(DumpTest, DumpListsTheSceneInDrawingOrderThenEnds) {
    // The test compares the whole trace, so lines written while the scene was built must go first.
    clearTrace();
    ASSERT_EQ(run("dump\n"), 0) << errors;
    EXPECT_EQ(traceLines(), kDump);
}

// With the trace off, dump and echo still answer, on standard output, and the trace stays off.
TEST_F(DumpTest, DumpAndEchoAnswerOnStandardOutputWhenTheTraceIsOff) {
    // Without a sink the trace counts as off, and the last check makes sure that answering a dump
    // did not turn it on again.
    trace::setSink(nullptr);
    testing::internal::CaptureStdout();
    ASSERT_EQ(run("echo here\ndump\n"), 0) << errors;
    std::istringstream out(testing::internal::GetCapturedStdout());
    Lines lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // The lines must match the traced ones exactly, time stamp included, so a reader of the output
    // can treat both ways alike.
    Lines expected{"0.017 echo here"};
    expected.insert(expected.end(), kDump.begin(), kDump.end());
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(trace::enabled());
}

// A key handler for the back command.
class BackLayer : public Layer {
  public:
    // Key handling has to be switched on for the layer to receive the back key at all. The counter
    // belongs to the test, which reads it after the script.
    static BackLayer* create(int& backs) {
        auto* l = new BackLayer(backs);
        l->setKeyboardEnabled(true);
        l->autorelease();
        return l;
    }
    void onKeyReleased(KeyCode key) override {
        if (key == KeyCode::Back) ++backs_;
    }

  private:
    explicit BackLayer(int& backs) : backs_(backs) {}
    int& backs_;
};

TEST_F(HostTest, ScriptPlaysTouchesAndKeysUntilQuit) {
    int presses = 0, backs = 0;
    Assets::instance().setManifestSize("button", {100, 50});
    MenuItemImage* item = MenuItemImage::create("button", "", [&](MenuItemImage*) { ++presses; });
    item->setPosition(300, 200);
    scene()->addChild(Menu::create(item));
    scene()->addChild(BackLayer::create(backs));
    // The button covers 250 to 350 by 175 to 225. The tap and the short drag end on it and count;
    // the touch moved to 500,500 and the long drag end outside and do not, which makes 2 presses.
    // After quit nothing more runs: otherwise there would be 3 presses, 2 backs and status 2 for
    // the nonsense line.
    ASSERT_EQ(run("tap 300 200\n"
                  "down 300 200\nmove 500 500\nup 500 500\n"
                  "drag 300 200 310 205 4\n"
                  "drag 300 200 600 600\n"
                  "back\n"
                  "quit\n"
                  "tap 300 200\nback\nnonsense\n"),
              0)
        << errors;
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(host.quitRequested());
}

class Banners : public AdListener {
  public:
    void onBannerReceived(const std::string& name) override { received.push_back(name); }
    Lines received;
};

TEST_F(HostTest, AdCommandsSetWhatThePluginReports) {
    Banners banners;
    AdPlugin::instance().setListener(&banners, "test");
    // Availability is kept per kind of ad, so one can be on while the other is off. The banner
    // name reaches the listener during the script, with no extra frame needed by the test.
    ASSERT_EQ(run("ad-available rewarded yes\nad-available banner no\nad-height 90\n"
                  "ad-banner top\n"),
              0)
        << errors;
    EXPECT_TRUE(AdPlugin::instance().isAvailable("rewarded"));
    EXPECT_FALSE(AdPlugin::instance().isAvailable("banner"));
    EXPECT_EQ(AdPlugin::instance().bannerHeight("banner"), 90);
    EXPECT_EQ(banners.received, Lines{"top"});
    // The plugin is one shared instance and was given a pointer to the local listener, so it is
    // reset while that listener still exists.
    AdPlugin::instance().reset();
}

// Builds an argument list as main would get it. The program name goes in before the pointers are
// taken, because inserting later would move the strings they point to. The flags in gameFlags are
// accepted on top of the host's own.
std::optional<HostOptions> parse(std::vector<std::string> args, std::string& error,
                                 const std::vector<std::string>& gameFlags = {}) {
    args.insert(args.begin(), "glimmerwick");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseHostOptions(static_cast<int>(argv.size()), argv.data(), error, gameFlags);
}

struct OptionErrorCase {
    std::vector<std::string> args;
    const char* mention;
};

TEST(HostOptionsTest, BadOptionsAreRefusedWithAMessage) {
    // 4294967296 is one more than 32 bits hold, and "-1" must not wrap round to a large seed. A
    // frame size needs two positive numbers with one small x between them. The flag --autoplay is
    // unknown here because no game flags are passed; the next test passes it and it is taken.
    const OptionErrorCase cases[] = {
        {{"--script"}, "--script needs a value"},
        {{"--headless", "--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "'-1'"},
        {{"--seed", "4294967296"}, "'4294967296'"},
        {{"--seed", "12a"}, "'12a'"},
        {{"--seed", ""}, "--seed"},
        {{"--frame-size", "1024"}, "'1024'"},
        {{"--frame-size", "0x768"}, "'0x768'"},
        {{"--frame-size", "1024x0"}, "'1024x0'"},
        {{"--frame-size", "x768"}, "'x768'"},
        {{"--frame-size", "1024x768x2"}, "'1024x768x2'"},
        {{"--frame-size", "20000x768"}, "'20000x768'"},
        {{"--frame-size", "1024X768"}, "'1024X768'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--autoplay"}, "unknown option '--autoplay'"},
        {{"--help=1"}, "unknown option '--help=1'"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--bo\xe2\x80\x8bgus"}, "unknown option '--bo\\xE2\\x80\\x8Bgus'"},
        {{"--speed", "0"}, "--speed takes a factor from 0.1 to 1000, not '0'"},
        {{"--speed", "2000"}, "'2000'"},
        {{"--speed", "nan"}, "'nan'"},
        {{"--speed", "fast"}, "'fast'"},
        {{"--headless", "--hand-over"}, "--hand-over needs a window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string error;
        EXPECT_FALSE(parse(c.args, error).has_value());
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    }
}

TEST(HostOptionsTest, GoodOptionsFillTheirFields) {
    std::string error;
    // The seed is the largest 32-bit value, the accepted neighbour of the one refused above.
    // Repeating --assets adds to the list in the order given, and a path with a blank stays one
    // entry.
    auto o = parse({"--headless", "--trace", "--script", "-", "--store", "s.json", "--writable",
                    "/tmp/w", "--assets", "a", "--assets", "b c", "--seed", "4294967295",
                    "--frame-size", "800x600", "--autoplay"},
                   error, {"--autoplay"});
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->trace);
    EXPECT_EQ(o->script, "-");
    EXPECT_EQ(o->store, "s.json");
    EXPECT_EQ(o->writable, "/tmp/w");
    EXPECT_EQ(o->assets, (std::vector<std::string>{"a", "b c"}));
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_EQ(o->frameSize, (Size{800, 600}));
    EXPECT_TRUE(o->hasFlag("--autoplay"));

    EXPECT_TRUE(parse({"--help"}, error)->help);
    EXPECT_TRUE(parse({"-h"}, error)->help);
    auto window = parse({"--speed", "2.5", "--hand-over"}, error);
    ASSERT_TRUE(window.has_value()) << error;
    EXPECT_EQ(window->speed, 2.5);
    EXPECT_TRUE(window->handOver);
    EXPECT_TRUE(parse({"--version"}, error)->version);

    // An empty seed differs from a seed of 0: it tells that none was asked for.
    auto defaults = parse({}, error);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_FALSE(defaults->headless);
    EXPECT_FALSE(defaults->seed.has_value());
    EXPECT_EQ(defaults->speed, 1);
    EXPECT_FALSE(defaults->handOver);
    EXPECT_EQ(defaults->frameSize, (Size{1024, 768}));
}

// The app sets up its view the way the game does, from the platform's frame size.
class ViewApp : public Application {
  public:
    // Takes the place of the game's own start-up. The view must be made here, during the launch,
    // since it reads the frame size that the host has applied to the platform by then.
    bool applicationDidFinishLaunching() override {
        Director::instance().setOpenGLView(GLView::createWithName("test"));
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    int backgrounds = 0, foregrounds = 0;
};

TEST_F(HostTest, StartAppliesFrameSizeAndSeedAndScriptReachesTheApp) {
    // Notes the first number that seed 77 yields. That draw moves the generator on, so the later
    // comparison holds only if start seeds it again and nothing draws a number in between.
    seedRandom(77);
    const uint32_t expected = random32();
    HostOptions options;
    options.frameSize = {800, 600};
    options.seed = 77;
    Host started(options);
    ViewApp app;
    ASSERT_TRUE(started.start(app));
    EXPECT_EQ(director().getOpenGLView()->getFrameSize(), (Size{800, 600}));
    EXPECT_EQ(random32(), expected);

    // This script goes to the host that was started with the app, not to the fixture's own, so the
    // run helper does not fit. Two pauses and one resume give the counts 2 and 1.
    std::istringstream script("pause\nresume\npause\n");
    EXPECT_EQ(started.runScript(script, "s", false), 0);
    EXPECT_EQ(app.backgrounds, 2);
    EXPECT_EQ(app.foregrounds, 1);
    // The frame size belongs to the shared platform object, so the usual 1024x768 is put back for
    // whatever runs next.
    Platform::instance().setFrameSize(1024, 768);
}

}  // namespace
}  // namespace engine
