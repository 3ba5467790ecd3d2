/*
 * Gives the game one shared object each for ads, rating, Java calls and the remaining platform
 * services. Calls leave a line on the trace and go on to a back end or handler when one is
 * installed; without one, ads and Java calls are answered from values and methods the host
 * registered. Ad events from other threads wait in a locked queue until deliverPosted hands them
 * to the listener on the main loop.
 */
#include "engine/core/platform/platform.h"

#include "engine/core/platform/log.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"

namespace engine {

// Built on the first call and shared from then on; the language makes that first construction safe
// across threads.
AdPlugin& AdPlugin::instance() {
    static AdPlugin plugin;
    return plugin;
}

void AdPlugin::init() {
    trace::line("ad-init");
    if (backend_) backend_->init();
}
void AdPlugin::cache(const std::string& name) {
    trace::line("ad-cache", trace::quote(name));
    if (backend_) backend_->cache(name);
}
void AdPlugin::show(const std::string& name) {
    trace::line("ad-show", trace::quote(name));
    if (backend_) backend_->show(name);
}

// A back end's answer replaces the host's settings entirely. Without one, a name never passed to
// setAvailable is unavailable.
bool AdPlugin::isAvailable(const std::string& name) const {
    if (backend_) return backend_->isAvailable(name);
    auto it = available_.find(name);
    return it != available_.end() && it->second;
}

int AdPlugin::bannerHeight(const std::string& name) const {
    if (backend_) return backend_->bannerHeight(name);
    return bannerHeight_;
}

void AdPlugin::setListener(AdListener* listener, const std::string& traceName) {
    // Stored before the back end is told, so events it reports in response find the new listener.
    // The pointer is not owned: it must be replaced or cleared before the listener is destroyed.
    listener_ = listener;
    trace::line("ad-listener", traceName);
    if (backend_) backend_->listenerSet();
}

void AdPlugin::setAvailable(const std::string& name, bool available) {
    Director::instance().settleFrame();  // what the ad changes shows from the next frame
    available_[name] = available;
}

void AdPlugin::setBannerHeight(int pixels) {
    Director::instance().settleFrame();  // what the ad changes shows from the next frame
    bannerHeight_ = pixels;
}

void AdPlugin::deliverBannerReceived(const std::string& name) {
    Director::instance().settleFrame();  // what the ad changes shows from the next frame
    // Calls the listener at once, bypassing the queue, so this belongs on the main loop.
    if (listener_) listener_->onBannerReceived(name);
}

void AdPlugin::post(AdEvent event) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(event));
    // Set while the lock is held, so deliverPosted, which clears the flag under the same lock,
    // cannot clear it for an event still in the queue.
    anyPosted_.store(true, std::memory_order_release);
}

void AdPlugin::deliverPosted() {
    // Most frames have nothing queued: one atomic read, no lock.
    if (!anyPosted_.load(std::memory_order_acquire)) return;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        // Taking the batch by swap lets the listener run without the lock: it may call post
        // without deadlock, and that event waits for the next call. A listener must not call
        // deliverPosted itself, as a second swap would change the vector being walked.
        delivering_.swap(posted_);
        anyPosted_.store(false, std::memory_order_relaxed);
    }
    // The listener is read per event: an event may make the game set another one.
    for (const AdEvent& event : delivering_)
        if (listener_) deliver(*listener_, event);
    // Events that found no listener are dropped here, not kept for a later one. Clearing also
    // leaves an empty vector for the next swap.
    delivering_.clear();
}

void AdPlugin::deliver(AdListener& listener, const AdEvent& e) {
    using Kind = AdEvent::Kind;
    switch (e.kind) {
        case Kind::BannerReceived:
            return listener.onBannerReceived(e.name);
        case Kind::FailedToReceive:
            return listener.onFailedToReceive(e.name, e.text);
        case Kind::WillPresent:
            return listener.onWillPresent(e.name);
        case Kind::DidDismiss:
            return listener.onDidDismiss(e.name);
        case Kind::WillDismiss:
            return listener.onWillDismiss(e.name);
        case Kind::WillLeaveApplication:
            return listener.onWillLeaveApplication(e.name);
        case Kind::RewardEarned:
            return listener.onRewardEarned(e.name, e.text, e.amount);
    }
}

// The back end stays installed. Called from a listener during deliverPosted, this also drops the
// rest of that batch, because the listener is now null.
void AdPlugin::reset() {
    listener_ = nullptr;
    available_.clear();
    bannerHeight_ = 0;
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.clear();
    anyPosted_.store(false);
}

RatePlugin& RatePlugin::instance() {
    static RatePlugin plugin;
    return plugin;
}

void RatePlugin::init() {
    trace::line("rate-init");
    if (backend_) backend_->init();
}
void RatePlugin::showPromptNow() {
    trace::line("rate-prompt");
    if (backend_) backend_->showPromptNow();
}

JavaBridge& JavaBridge::instance() {
    static JavaBridge bridge;
    return bridge;
}

void JavaBridge::registerStaticMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature, Method method) {
    // Registering the same class path, name and signature again replaces the earlier method.
    methods_[{classPath, name, signature}] = std::move(method);
}

// Looks only at registered methods; an installed back end is not asked.
bool JavaBridge::hasStaticMethod(const std::string& classPath, const std::string& name,
                                 const std::string& signature) const {
    return methods_.count({classPath, name, signature}) > 0;
}

bool JavaBridge::callStaticVoid(const std::string& classPath, const std::string& name,
                                const std::string& signature,
                                const std::optional<std::string>& argument) {
    // With a back end, registered methods are not tried, even when it finds nothing. A call that
    // is not found leaves no trace line.
    if (backend_) {
        if (!backend_->callStaticVoid(classPath, name, signature, argument)) return false;
        trace::line("java", trace::quote(name) + (argument ? " " + trace::quote(*argument) : ""));
        return true;
    }
    auto it = methods_.find({classPath, name, signature});
    if (it == methods_.end()) return false;
    trace::line("java", trace::quote(name) + (argument ? " " + trace::quote(*argument) : ""));
    // An empty Method still counts as found: the call is traced and returns true, but runs
    // nothing.
    if (it->second) it->second(argument);
    return true;
}

void JavaBridge::reset() {
    methods_.clear();
}

Platform& Platform::instance() {
    static Platform platform;
    return platform;
}

void Platform::androidLog(const std::string& tag, const std::string& text) {
    // A handler does not replace the trace: with both, the line goes to both. Standard error is
    // used only when there is neither.
    if (logHandler) logHandler(tag, text);
    if (trace::enabled()) {
        trace::line("android-log", tag + " " + trace::quote(text));
    } else if (!logHandler) {
        std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
    }
}

void Platform::openUrl(const std::string& url) {
    trace::line("url", trace::quote(url));
    if (urlHandler) urlHandler(url);
}

void Platform::messageBox(const std::string& text, const std::string& title) {
    trace::line("message", trace::quote(title) + " " + trace::quote(text));
    if (messageHandler) messageHandler(text, title);
}

void Platform::setWritablePath(std::string dir) {
    // "saves" becomes "saves/", and an empty path becomes "./", so a file name can be appended
    // directly.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    writable_ = dir.empty() ? "./" : dir;
}

}  // namespace engine
