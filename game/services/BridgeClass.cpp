#include "game/services/BridgeClass.h"

#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/random.h"
#include "engine/core/scene/director.h"
#include "game/shared/globals.h"
#include "game/shared/screen_layer.h"

namespace {

constexpr const char* kBannerAd = "home";
constexpr const char* kInterstitialAd = "gameover";

constexpr const char* kExitPromptMethod = "popup1";
constexpr const char* kExitPromptSignature = "()V";
constexpr const char* kShareMethod = "ShareImageAndroidJNI";
constexpr const char* kShareSignature = "(Ljava/lang/String;)V";
constexpr const char* kScreenshotFile = "ScreenShot.png";

// Indexed by the draw 1 to 7.
constexpr const char* kPraiseVoices[] = {
    "perfect.mp3",   "Vary_Good.mp3", "Well_Done.mp3", "amzing.mp3",
    "Excellent.mp3", "GOOD_JOB.mp3",  "owsome.mp3",
};

}  // namespace

bool BridgeClass::isAdShowing = false;
const char* const BridgeClass::moreGamesUrl = GW_MORE_GAMES_URL;

float BridgeClass::scaleMyView() {
    auto& ads = engine::AdPlugin::instance();
    isAdShowing = ads.isAvailable(kBannerAd);
    // Until start-up has measured the window there is no share to compute.
    if (!isAdShowing || !adShown || heightY <= 0) return 1.0f;
    const float banner = static_cast<float>(ads.bannerHeight(""));
    const float windowHeight = engine::Director::instance().getWinSize().height;
    return 1.0f - ((banner * windowHeight) / heightY) / windowHeight;
}

void BridgeClass::showAd() {
    adShown = true;
    engine::AdPlugin::instance().show(kBannerAd);
}

void BridgeClass::admobFullAd() {
    engine::AdPlugin::instance().show(kInterstitialAd);
}

void BridgeClass::MoreGame() {
    engine::Platform::instance().openUrl(moreGamesUrl);
}

void BridgeClass::exitGame() {
    // A method the activity does not have is simply not called.
    engine::JavaBridge::instance().callStaticVoid(activityClassPath, kExitPromptMethod,
                                                  kExitPromptSignature);
}

void BridgeClass::ShareMyImage() {
    engine::logLine("Share Image Android JNI");
    engine::logLine("Share Image Android");
    // The bare file name: the activity looks for it in the writable folder.
    engine::JavaBridge::instance().callStaticVoid(activityClassPath, kShareMethod, kShareSignature,
                                                  std::string(kScreenshotFile));
}

void BridgeClass::Appriciation() {
    const int r = engine::randomInt(1, 7);
    playEffect(kPraiseVoices[r - 1]);
}

std::span<const char* const> BridgeClass::praiseVoices() {
    return kPraiseVoices;
}

void BridgeClass::scaleAfterAd() {
    // One listener object serves the whole run; it holds no state. It is never added to a
    // scene and never released.
    static BridgeClass* const listener = new BridgeClass();
    engine::AdPlugin::instance().setListener(listener, "bridge");
}

void BridgeClass::initalizeAdmob() {
    static IMListener silent;
    engine::AdPlugin::instance().setListener(&silent, "silent");
}

void BridgeClass::onBannerReceived(const std::string& name) {
    if (name == kBannerAd) showAd();
}
