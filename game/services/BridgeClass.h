#pragma once

#include <span>
#include <string>

#include "engine/core/platform/platform.h"
#include "engine/core/scene/node.h"

// The one place the game reaches outside the engine: ads, rating, the store page, the Java
// activity and the praise voices. All operations are static; an instance only serves as the
// ad plug-in's listener.
class BridgeClass : public engine::Layer, public engine::AdListener {
  public:
    static bool isAdShowing;

    static float scaleMyView();
    static void showAd();
    static void admobFullAd();
    static void MoreGame();
    static void exitGame();
    static void ShareMyImage();
    static void Appriciation();
    // The voices Appriciation draws from.
    static std::span<const char* const> praiseVoices();
    static void scaleAfterAd();
    static void initalizeAdmob();

    void onBannerReceived(const std::string& name) override;

    static const char* const moreGamesUrl;
};

// A listener that ignores every ad event.
class IMListener : public engine::AdListener {
  public:
    void onBannerReceived(const std::string& name) override {}
    void onFailedToReceive(const std::string& name, const std::string& error) override {}
    void onWillPresent(const std::string& name) override {}
    void onDidDismiss(const std::string& name) override {}
    void onWillDismiss(const std::string& name) override {}
    void onWillLeaveApplication(const std::string& name) override {}
    void onRewardEarned(const std::string& name, const std::string& reward, int amount) override {}
};
