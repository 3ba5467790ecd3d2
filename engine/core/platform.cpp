/*
 * Provides the engine side of the ads, rating prompt, Java calls and other platform services,
 * mostly by writing trace lines. Four process-wide singletons hold what the host sets up: ad
 * state, registered methods, handlers and paths. Game calls are traced and, where the host
 * supplied a handler or method, passed on to it. Host-side ad changes first settle the current
 * frame through Director and then alter the state or call the listener.
 */
#include "engine/core/platform.h"

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

AdPlugin& AdPlugin::instance() {
    static AdPlugin plugin;
    return plugin;
}

void AdPlugin::init() {
    trace::line("ad-init");
}
void AdPlugin::cache(const std::string& name) {
    trace::line("ad-cache", trace::quote(name));
}
void AdPlugin::show(const std::string& name) {
    trace::line("ad-show", trace::quote(name));
}

bool AdPlugin::isAvailable(const std::string& name) const {
    auto it = available_.find(name);
    // An unknown name and a name set to false both read as unavailable; looking up never adds an
    // entry.
    return it != available_.end() && it->second;
}

int AdPlugin::bannerHeight(const std::string&) const {
    return bannerHeight_;
}

void AdPlugin::setListener(AdListener* listener, const std::string& traceName) {
    // The pointer is borrowed and never deleted here, so whoever registers a listener must replace
    // it or pass null before destroying it. traceName goes to the trace only.
    listener_ = listener;
    trace::line("ad-listener", traceName);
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
    if (listener_) listener_->onBannerReceived(name);
}

void AdPlugin::reset() {
    listener_ = nullptr;
    available_.clear();
    bannerHeight_ = 0;
}

RatePlugin& RatePlugin::instance() {
    static RatePlugin plugin;
    return plugin;
}

void RatePlugin::init() {
    trace::line("rate-init");
}
void RatePlugin::showPromptNow() {
    trace::line("rate-prompt");
}

JavaBridge& JavaBridge::instance() {
    static JavaBridge bridge;
    return bridge;
}

void JavaBridge::registerStaticMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature, Method method) {
    // The signature is part of the key, so overloads of one name live side by side, while
    // registering the same triple again replaces the earlier method.
    methods_[{classPath, name, signature}] = std::move(method);
}

bool JavaBridge::hasStaticMethod(const std::string& classPath, const std::string& name,
                                 const std::string& signature) const {
    return methods_.count({classPath, name, signature}) > 0;
}

bool JavaBridge::callStaticVoid(const std::string& classPath, const std::string& name,
                                const std::string& signature,
                                const std::optional<std::string>& argument) {
    auto it = methods_.find({classPath, name, signature});
    // A call that finds nothing leaves no trace line; the caller learns of it only from the false
    // result.
    if (it == methods_.end()) return false;
    trace::line("java", trace::quote(name) + (argument ? " " + trace::quote(*argument) : ""));
    // A method registered as an empty function still counts as found: the call is traced, nothing
    // runs and the result is true.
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
    if (trace::enabled()) {
        trace::line("android-log", tag + " " + trace::quote(text));
    } else {
        std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
    }
}

void Platform::openUrl(const std::string& url) {
    // Traced before the handler runs, so the request precedes whatever the handler itself traces,
    // and is still requested from the trace when no handler is set.
    trace::line("url", trace::quote(url));
    if (urlHandler) urlHandler(url);
}

void Platform::messageBox(const std::string& text, const std::string& title) {
    trace::line("message", trace::quote(title) + " " + trace::quote(text));
    if (messageHandler) messageHandler(text, title);
}

void Platform::setWritablePath(std::string dir) {
    // Keeps the promise that the path ends in a slash: "saves" becomes "saves/", "saves/" stays as
    // it is and an empty string becomes "./". The emptiness test must come first because back() is
    // undefined on an empty string.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    writable_ = dir.empty() ? "./" : dir;
}

}  // namespace engine
