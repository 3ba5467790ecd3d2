#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace engine {

// Events of the ad plug-in; every event does nothing unless overridden.
class AdListener {
  public:
    virtual ~AdListener() = default;
    virtual void onBannerReceived(const std::string& name) {}
    virtual void onFailedToReceive(const std::string& name, const std::string& error) {}
    virtual void onWillPresent(const std::string& name) {}
    virtual void onDidDismiss(const std::string& name) {}
    virtual void onWillDismiss(const std::string& name) {}
    virtual void onWillLeaveApplication(const std::string& name) {}
    virtual void onRewardEarned(const std::string& name, const std::string& reward, int amount) {}
};

// The advertising plug-in. The engine's own implementation records every call on the trace;
// what ads are available and how high the banner is are set by the host (the runner's
// script, a test, or a real plug-in).
class AdPlugin {
  public:
    static AdPlugin& instance();
    void init();
    void cache(const std::string& name);
    void show(const std::string& name);
    bool isAvailable(const std::string& name) const;
    int bannerHeight(const std::string& name) const;
    // One listener at a time; a new one replaces the old. `traceName` says which (for the
    // trace's `ad-listener` line).
    void setListener(AdListener* listener, const std::string& traceName);
    AdListener* listener() const { return listener_; }

    // Host side.
    void setAvailable(const std::string& name, bool available);
    void setBannerHeight(int pixels);
    void deliverBannerReceived(const std::string& name);
    void reset();

  private:
    AdListener* listener_ = nullptr;
    std::map<std::string, bool> available_;
    int bannerHeight_ = 0;
};

// The app-rating plug-in.
class RatePlugin {
  public:
    static RatePlugin& instance();
    void init();
    void showPromptNow();
};

// Static methods of the app's Java activity, reached by class path, name and signature. On a
// desktop or headless build the host registers stand-ins; a method that is not registered is
// not found.
class JavaBridge {
  public:
    using Method = std::function<void(const std::optional<std::string>& argument)>;
    static JavaBridge& instance();
    void registerStaticMethod(const std::string& classPath, const std::string& name,
                              const std::string& signature, Method method);
    bool hasStaticMethod(const std::string& classPath, const std::string& name,
                         const std::string& signature) const;
    // Returns false (and calls nothing) when the method is not found.
    bool callStaticVoid(const std::string& classPath, const std::string& name,
                        const std::string& signature,
                        const std::optional<std::string>& argument = std::nullopt);
    void reset();

  private:
    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
};

// The rest of the platform: the Android log, URLs, message boxes. Hosts may replace the
// handlers (the window build shows a real message box and opens the URL).
class Platform {
  public:
    static Platform& instance();
    void androidLog(const std::string& tag, const std::string& text);
    void openUrl(const std::string& url);
    void messageBox(const std::string& text, const std::string& title);
    // The folder the game may write to (ends with '/').
    const std::string& writablePath() const { return writable_; }
    void setWritablePath(std::string dir);

    // The window's frame size in pixels, for views created from now on.
    void setFrameSize(float width, float height) { frameW_ = width, frameH_ = height; }
    float frameWidth() const { return frameW_; }
    float frameHeight() const { return frameH_; }

    std::function<void(const std::string&)> urlHandler;
    std::function<void(const std::string&, const std::string&)> messageHandler;
    std::function<void()> endHandler;  // ending the app

  private:
    std::string writable_ = "./";
    float frameW_ = 1024, frameH_ = 768;
};

}  // namespace engine
