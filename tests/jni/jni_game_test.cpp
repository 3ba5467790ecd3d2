// The game on its JNI back end in a real Java VM: every call it makes to the activity and the
// plug-ins crosses JNI with its real signature and reaches the Java stand-ins.

#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

#include "engine/core/platform/platform.h"
#include "game/app/GameApplication.h"
#include "game/services/BridgeClass.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/screen_points.h"
#include "tests/jni/jvm.h"

namespace {

constexpr const char* kActivity = "org/glimmerwick/app/AppActivity";
constexpr const char* kAds = "org/glimmerwick/app/AdsBridge";
constexpr double kFrame = 1.0 / 60;

// Design points: the title's rate and more-apps buttons, the panel's column.
constexpr engine::Vec2 kRate{555, 280};
constexpr engine::Vec2 kMoreApps{60, 715};
constexpr engine::Vec2 kSettings{60, 710};
constexpr engine::Vec2 kShare{60, 395};
// Seconds the tests let pass after startApp before they tap on the title or press back.
constexpr double kEntranceOver = 2.6;

// Runs the game with its Java activity as the caller: start in Java enters the library, the game's
// calls come back into Java, and the tests compare that record as text, one call per line. Reading
// the record also empties it, so a bare javaCalls() marks the point from which the next comparison
// counts.
class JniGameTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        jvm::env();
        jvm::takeActivityCalls();  // what earlier tests left
        // The process has one VM, so static state in Java outlives a test; this replaces a method
        // name that an earlier test passed to throwIn.
        jvm::callVoid(kActivity, "throwIn", "(Ljava/lang/String;)V", jstr(""));
    }
    // The activity's onCreate calls the library's entry.
    void createApplication() override { jvm::callVoid(kActivity, "start", "()V"); }

    // Gives a local reference that nobody here deletes. A test that counts live references must
    // therefore make its last call to this, or to a helper using it, before it takes its baseline.
    jstring jstr(const char* s) { return jvm::env()->NewStringUTF(s); }
    std::string javaCalls() { return jvm::takeActivityCalls(); }
    void offerBanner(const char* name, int pixels) {
        jvm::callVoid(kAds, "offer", "(Ljava/lang/String;I)V", jstr(name), pixels);
    }
    void reportBannerFromJava(const char* name) {
        jvm::callVoid(kAds, "reportBanner", "(Ljava/lang/String;)V", jstr(name));
    }
    // The banner's room is taken by squeezing the running scene's first child in height, so 1
    // means that no room is given up.
    float titleScaleY() { return runningScene()->getChildren().front()->getScaleY(); }
    void expectNoPendingException() { EXPECT_FALSE(jvm::env()->ExceptionCheck()); }
};

TEST_F(JniGameTest, StartUpInitialisesBothPlugInsAndCachesTheThreeAdsInJava) {
    startApp();
    // SetUp emptied the record, so these lines are what startApp alone caused, in call order and
    // with no newline after the last.
    EXPECT_EQ(javaCalls(),
              "rate init\nads init\nads cache home\nads cache gameover\nads cache rewarded\n"
              "ads listener");
    EXPECT_TRUE(traced("android-log main \"native library started\""));
}

TEST_F(JniGameTest, TitleButtonsAndBackKeyReachTheActivityAndTheRatingPlugIn) {
    startApp();
    wait(kEntranceOver);
    // Drops the start-up calls, so that the comparison below holds only what the two taps and the
    // back key cause.
    javaCalls();
    tap(kRate);
    wait(1.2);
    tap(kMoreApps);
    wait(1.2);
    back();
    wait(kFrame);
    EXPECT_EQ(javaCalls(),
              "rate prompt forced=true\nopenURL " + std::string(GW_MORE_GAMES_URL) + "\npopup1");
    EXPECT_TRUE(traced("java \"popup1\""));
    expectNoPendingException();
}

TEST_F(JniGameTest, ShareReachesTheActivityWithTheBareFileName) {
    startApp();
    wait(kEntranceOver);
    tap(kPlayButton);
    wait(2.5);
    tap(levelRow(kLevelBathroom).icon);
    wait(3);
    tap(kSettings);
    wait(1.5);
    // Drops whatever the walk from the title through the level to its settings called; only the
    // share tap is compared.
    javaCalls();
    tap(kShare);
    wait(0.2);
    EXPECT_EQ(javaCalls(), "ShareImageAndroidJNI ScreenShot.png");
}

struct BannerCase {
    const char* name;
    bool shown;
};
// GoogleTest finds this through the namespace of BannerCase, so it must stay beside the struct;
// without it a failing case would be printed as raw bytes.
void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.name;
}

class JniBannerTest : public JniGameTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(JniBannerTest, ABannerReportedFromAJavaThreadIsShownOnlyForHome) {
    const BannerCase& c = GetParam();
    startApp();
    offerBanner("home", 96);  // 96 px of a 768 px window: the screen keeps 7/8 of its height
    javaCalls();
    reportBannerFromJava(c.name);
    EXPECT_EQ(javaCalls(), "");  // nothing reaches the game before its next frame
    wait(kFrame);
    EXPECT_EQ(javaCalls(), c.shown ? "ads show home" : "");
    EXPECT_EQ(adShown, c.shown);
    // The show call is checked after the first frame and the squeeze after one more. For home the
    // scale is (768 - 96) / 768 = 0.875; the other names leave it at 1.
    wait(kFrame);
    EXPECT_NEAR(titleScaleY(), c.shown ? 0.875f : 1.0f, 0.001f);
}

// The name becomes the end of the test's name, so it must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, JniBannerTest,
                         ::testing::Values(BannerCase{"home", true}, BannerCase{"gameover", false},
                                           BannerCase{"rewarded", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JniGameTest, AfterTheDiningHallABannerFromJavaIsNotShownUntilTheTitleIsBuiltAgain) {
    startApp();
    offerBanner("home", 96);
    wait(kEntranceOver);
    tap(kPlayButton);
    wait(2.5);
    tap(levelRow(kLevelDiningHall).icon);
    wait(2.5);
    // Stops here if the taps did not lead to the level, since the silence checked below would then
    // say nothing about this scene.
    ASSERT_EQ(runningSceneName(), levelRow(kLevelDiningHall).scene);
    javaCalls();
    reportBannerFromJava("home");
    wait(2 * kFrame);
    EXPECT_EQ(javaCalls(), "");
    EXPECT_FALSE(adShown);
}

// Records every event with the thread it arrived on.
class RecordingListener : public engine::AdListener {
  public:
    void onBannerReceived(const std::string& n) override { add("banner " + n); }
    void onFailedToReceive(const std::string& n, const std::string& e) override {
        add("failed " + n + " " + e);
    }
    void onWillPresent(const std::string& n) override { add("present " + n); }
    void onDidDismiss(const std::string& n) override { add("dismissed " + n); }
    void onWillDismiss(const std::string& n) override { add("dismiss " + n); }
    void onWillLeaveApplication(const std::string& n) override { add("leave " + n); }
    void onRewardEarned(const std::string& n, const std::string& r, int amount) override {
        add("reward " + n + " " + r + " " + std::to_string(amount));
    }
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

  private:
    // Both vectors grow together, so threads[i] is the thread that delivered events[i]. No lock
    // guards them: they rely on delivery from a single thread.
    void add(std::string e) {
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
};

TEST_F(JniGameTest, EventsFromJavaThreadsArriveOnTheMainLoopInOrderAndNoneIsLost) {
    startApp();
    RecordingListener listener;
    engine::AdPlugin::instance().setListener(&listener, "test");
    constexpr int kRounds = 500;
    jvm::callVoid(kAds, "reportEvents", "(I)V", kRounds);
    // The Java call has returned, yet nothing has been delivered: events wait for the game's next
    // frame.
    EXPECT_TRUE(listener.events.empty());
    wait(kFrame);

    std::vector<std::string> expected;
    // 500 rounds give 1000 ads of 7 events, so a single frame must deliver 7000 strings. For i = 3
    // they run from "banner ad3" and "failed ad3 error3" to "reward ad3 coins 3".
    for (int i = 0; i < 2 * kRounds; ++i) {
        const std::string n = "ad" + std::to_string(i);
        for (std::string e : {"banner " + n, "failed " + n + " error" + std::to_string(i),
                              "present " + n, "dismissed " + n, "dismiss " + n, "leave " + n,
                              "reward " + n + " coins " + std::to_string(i)})
            expected.push_back(e);
    }
    EXPECT_EQ(listener.events, expected);
    for (std::thread::id t : listener.threads) ASSERT_EQ(t, std::this_thread::get_id());
    // The plug-in holds a pointer to a listener on this stack, so it must be taken back before the
    // test returns.
    engine::AdPlugin::instance().setListener(nullptr, "none");
}

TEST_F(JniGameTest, AThrowingOrMissingJavaMethodIsSurvivedWithNoPendingException) {
    startApp();
    wait(kEntranceOver);
    javaCalls();
    clearTrace();
    jvm::callVoid(kActivity, "throwIn", "(Ljava/lang/String;)V", jstr("popup1"));
    back();
    wait(1.2);
    back();
    wait(kFrame);
    expectNoPendingException();
    // Both presses reach Java although the first one threw, so an exception does not switch the
    // method off; only the log line is limited to one.
    EXPECT_EQ(javaCalls(), "popup1\npopup1");
    EXPECT_EQ(countTrace("threw java.lang.IllegalStateException: told to throw in popup1"), 1);

    // The banner question throws every frame: the screen stays unsqueezed, logged once.
    jvm::callVoid(kAds, "throwIn", "(Ljava/lang/String;)V", jstr("isAvailable"));
    offerBanner("home", 96);
    // Set by hand instead of through a banner event, so that the frames below ask Java about the
    // banner straight away.
    adShown = true;
    wait(10 * kFrame);
    expectNoPendingException();
    EXPECT_FLOAT_EQ(titleScaleY(), 1.0f);
    EXPECT_EQ(countTrace("AdsBridge.isAvailable threw"), 1);

    // A method that is not there, with either name or signature wrong, is not called.
    auto& bridge = engine::JavaBridge::instance();
    // In turn the signature, the method name and the class are wrong. A failed JNI lookup leaves a
    // Java error pending, so the bridge has to clear it as well as return false.
    EXPECT_FALSE(bridge.callStaticVoid(activityClassPath, "popup1", "(I)V"));
    EXPECT_FALSE(bridge.callStaticVoid(activityClassPath, "popup2", "()V"));
    EXPECT_FALSE(bridge.callStaticVoid("org/glimmerwick/app/NoSuchActivity", "popup1", "()V"));
    expectNoPendingException();
    EXPECT_EQ(javaCalls(), "");
    // A call that cannot be resolved leaves no trace line. The same check would not work for
    // popup1, which the back presses above have already put in the trace.
    EXPECT_FALSE(traced("popup2"));
    EXPECT_FALSE(traced("NoSuchActivity"));
}

TEST_F(JniGameTest, TenThousandFramesOfBannerQuestionsLeaveNoLocalReference) {
    startApp();
    offerBanner("home", 90);
    adShown = true;
    // One frame with the banner on comes before the baseline, so that what the first showing
    // creates is not counted as growth.
    wait(kFrame);
    const long long before = jvm::liveLocalReferences();
    const long long asked = jvm::callLong(kAds, "questionsAsked");
    wait(10000 * kFrame);
    // Proves that the frames really asked, at least once each; otherwise an unchanged count would
    // mean nothing. One reference left behind per question would raise it by 10000 or more.
    EXPECT_GE(jvm::callLong(kAds, "questionsAsked") - asked, 10000);
    EXPECT_EQ(jvm::liveLocalReferences(), before);
    expectNoPendingException();
}

}  // namespace
