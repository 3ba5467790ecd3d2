#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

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

// An ad plug-in event, as a platform thread reports it.
struct AdEvent {
    enum class Kind {
        BannerReceived,
        FailedToReceive,
        WillPresent,
        DidDismiss,
        WillDismiss,
        WillLeaveApplication,
        RewardEarned
    };
    Kind kind = Kind::BannerReceived;
    std::string name;
    std::string text;  // the error of FailedToReceive, the reward of RewardEarned
    int amount = 0;
};

// Where ads really come from (the JNI back end on a phone). Called on the main loop only.
class AdBackend {
  public:
    virtual ~AdBackend() = default;
    virtual void init() = 0;
    virtual void cache(const std::string& name) = 0;
    virtual void show(const std::string& name) = 0;
    virtual bool isAvailable(const std::string& name) = 0;
    virtual int bannerHeight(const std::string& name) = 0;
    // The game has a listener now: the platform may start reporting events.
    virtual void listenerSet() = 0;
};

// The advertising plug-in. The engine's own implementation records every call on the trace;
// what ads are available and how high the banner is are set by the host (the runner's
// script, a test) or answered by a back end.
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
    // A back end that answers availability and height and really shows ads; null for none.
    void setBackend(AdBackend* backend) { backend_ = backend; }
    AdBackend* backend() const { return backend_; }
    // Any thread: queues an event for the listener. Events reach it on the main loop, in the
    // order they were posted, at the start of the next frame.
    void post(AdEvent event);
    // Main loop: hands the queued events to the current listener.
    void deliverPosted();
    void reset();

  private:
    static void deliver(AdListener& listener, const AdEvent& event);
    AdListener* listener_ = nullptr;
    AdBackend* backend_ = nullptr;
    std::map<std::string, bool> available_;
    int bannerHeight_ = 0;
    std::mutex postedMutex_;
    std::vector<AdEvent> posted_, delivering_;
    std::atomic<bool> anyPosted_{false};
};

// Where the rating prompt really comes from (the JNI back end on a phone).
class RateBackend {
  public:
    virtual ~RateBackend() = default;
    virtual void init() = 0;
    virtual void showPromptNow() = 0;
};

// The app-rating plug-in.
class RatePlugin {
  public:
    static RatePlugin& instance();
    void init();
    void showPromptNow();
    void setBackend(RateBackend* backend) { backend_ = backend; }

  private:
    RateBackend* backend_ = nullptr;
};

// Static Java methods reached for real (the JNI back end). Returns false, calling nothing,
// when the class or the method is not there.
class JavaBackend {
  public:
    virtual ~JavaBackend() = default;
    virtual bool callStaticVoid(const std::string& classPath, const std::string& name,
                                const std::string& signature,
                                const std::optional<std::string>& argument) = 0;
};

// Static methods of the app's Java activity, reached by class path, name and signature. With a
// back end installed (a phone), calls go to Java; otherwise a desktop or headless build
// registers stand-ins, and a method that is not registered is not found.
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
    void setBackend(JavaBackend* backend) { backend_ = backend; }
    void reset();

  private:
    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
    JavaBackend* backend_ = nullptr;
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
    // The device's log (the Android log); without one, lines go to the trace or stderr.
    std::function<void(const std::string& tag, const std::string& text)> logHandler;
    std::function<void(const std::string&, const std::string&)> messageHandler;
    std::function<void()> endHandler;  // ending the app

  private:
    std::string writable_ = "./";
    float frameW_ = 1024, frameH_ = 768;
};

}  // namespace engine
