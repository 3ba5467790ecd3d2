#pragma once

#include <jni.h>

#include <string>

#include "engine/core/platform/platform.h"

namespace engine::jni {

// Where the Java side lives: build settings of the app.
struct JavaClasses {
    std::string activity;  // the activity: exit prompt, sharing, URLs, the native entry
    std::string ads;       // the ad plug-in's static methods and its events
    std::string rate;      // the rating plug-in's static methods
};

// Static void methods with no argument or one string, on any class the app can see.
class JniJavaBridge : public JavaBackend {
  public:
    bool callStaticVoid(const std::string& classPath, const std::string& name,
                        const std::string& signature,
                        const std::optional<std::string>& argument) override;
};

// The ad plug-in's static methods; its events come back through natives registered on the
// same class (see registerAdEvents).
class JniAds : public AdBackend {
  public:
    explicit JniAds(std::string classPath) : classPath_(std::move(classPath)) {}
    void init() override;
    void cache(const std::string& name) override;
    void show(const std::string& name) override;
    bool isAvailable(const std::string& name) override;
    int bannerHeight(const std::string& name) override;
    void listenerSet() override;

  private:
    // Resolved on first use and kept: the banner is asked about every frame.
    struct Methods {
        bool resolved = false;
        jmethodID init = nullptr, cache = nullptr, show = nullptr, isAvailable = nullptr,
                  bannerHeight = nullptr, setListener = nullptr;
    };
    const Methods& methods(JNIEnv* env);
    void callWithName(jmethodID method, const char* what, const std::string& name);
    std::string classPath_;
    Methods methods_;
};

class JniRate : public RateBackend {
  public:
    explicit JniRate(std::string classPath) : classPath_(std::move(classPath)) {}
    void init() override;
    void showPromptNow() override;

  private:
    std::string classPath_;
};

// Registers the ad events' natives on the ads class. Each native converts its arguments on the
// calling (Java) thread and posts the event to the game's main loop.
bool registerAdEvents(JNIEnv* env, jclass adsClass);

}  // namespace engine::jni
