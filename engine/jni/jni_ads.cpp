/*
 * Carries ad and rating traffic between the engine and Java. Inbound, Java calls one of the
 * registered natives, whose arguments become an AdEvent posted to AdPlugin. Outbound, JniAds and
 * JniRate take the thread's environment, look up a static method, call it on the class from
 * Classes and clear whatever it threw. A missing environment or method turns a call into nothing,
 * or into false or 0 where a value is wanted.
 */
#include "engine/jni/jni_backends.h"
#include "engine/jni/jni_env.h"

namespace engine::jni {
namespace {

constexpr const char* kNameSignature = "(Ljava/lang/String;)V";

// The strings are copied into the event here because a jstring argument is only valid until the
// native returns. Events without text or amount use the defaults: toString makes an empty string
// of null.
void postNamed(JNIEnv* env, AdEvent::Kind kind, jstring name, jstring text = nullptr,
               jint amount = 0) {
    AdEvent event;
    event.kind = kind;
    event.name = toString(env, name);
    event.text = toString(env, text);
    event.amount = amount;
    AdPlugin::instance().post(std::move(event));
}

void JNICALL bannerReceived(JNIEnv* env, jclass, jstring name) {
    postNamed(env, AdEvent::Kind::BannerReceived, name);
}
void JNICALL failedToReceive(JNIEnv* env, jclass, jstring name, jstring error) {
    postNamed(env, AdEvent::Kind::FailedToReceive, name, error);
}
void JNICALL willPresent(JNIEnv* env, jclass, jstring name) {
    postNamed(env, AdEvent::Kind::WillPresent, name);
}
void JNICALL didDismiss(JNIEnv* env, jclass, jstring name) {
    postNamed(env, AdEvent::Kind::DidDismiss, name);
}
void JNICALL willDismiss(JNIEnv* env, jclass, jstring name) {
    postNamed(env, AdEvent::Kind::WillDismiss, name);
}
void JNICALL willLeaveApplication(JNIEnv* env, jclass, jstring name) {
    postNamed(env, AdEvent::Kind::WillLeaveApplication, name);
}
void JNICALL rewardEarned(JNIEnv* env, jclass, jstring name, jstring reward, jint amount) {
    postNamed(env, AdEvent::Kind::RewardEarned, name, reward, amount);
}

// Builds one table entry from a native, whatever its parameters. The cast drops the function's
// type, so the compiler can't compare it with the signature text: the two must be kept in step by
// hand.
template <typename F>
JNINativeMethod native(const char* name, const char* signature, F function) {
    return {const_cast<char*>(name), const_cast<char*>(signature),
            reinterpret_cast<void*>(function)};
}

}  // namespace

bool registerAdEvents(JNIEnv* env, jclass adsClass) {
    // Each signature lists what follows the JNIEnv and jclass parameters: two Strings and an I,
    // returning V, match rewardEarned's jstring, jstring and jint.
    const JNINativeMethod natives[] = {
        native("nativeBannerReceived", kNameSignature, bannerReceived),
        native("nativeFailedToReceive", "(Ljava/lang/String;Ljava/lang/String;)V", failedToReceive),
        native("nativeWillPresent", kNameSignature, willPresent),
        native("nativeDidDismiss", kNameSignature, didDismiss),
        native("nativeWillDismiss", kNameSignature, willDismiss),
        native("nativeWillLeaveApplication", kNameSignature, willLeaveApplication),
        native("nativeRewardEarned", "(Ljava/lang/String;Ljava/lang/String;I)V", rewardEarned),
    };
    if (env->RegisterNatives(adsClass, natives, sizeof natives / sizeof natives[0]) == JNI_OK)
        return true;
    // A failed registration leaves an exception pending, which has to be cleared before further
    // JNI calls.
    reportException(env, "registering the ad events");
    return false;
}

const JniAds::Methods& JniAds::methods(JNIEnv* env) {
    if (methods_.resolved) return methods_;
    // Set before the lookups, so a method the class lacks is looked for once and its id stays
    // null; callers test the id before use.
    methods_.resolved = true;
    Classes& c = Classes::instance();
    methods_.init = c.staticMethod(env, classPath_, "init", "()V");
    methods_.cache = c.staticMethod(env, classPath_, "cache", kNameSignature);
    methods_.show = c.staticMethod(env, classPath_, "show", kNameSignature);
    methods_.isAvailable = c.staticMethod(env, classPath_, "isAvailable", "(Ljava/lang/String;)Z");
    methods_.bannerHeight =
        c.staticMethod(env, classPath_, "bannerHeight", "(Ljava/lang/String;)I");
    methods_.setListener = c.staticMethod(env, classPath_, "setListener", "()V");
    return methods_;
}

void JniAds::init() {
    JNIEnv* e = env();
    // methods() fills methods_ itself, so after this test the member can be read directly.
    if (!e || !methods(e).init) return;
    e->CallStaticVoidMethod(Classes::instance().find(e, classPath_), methods_.init);
    clearException(e, classPath_, "init");
}

void JniAds::callWithName(jmethodID method, const char* what, const std::string& name) {
    JNIEnv* e = env();
    if (!e || !method) return;
    // The name goes over as a cached global reference, so repeated calls from a native loop pile
    // up no local references.
    e->CallStaticVoidMethod(Classes::instance().find(e, classPath_), method,
                            internedString(e, name));
    clearException(e, classPath_, what);
}

void JniAds::cache(const std::string& name) {
    if (JNIEnv* e = env()) callWithName(methods(e).cache, "cache", name);
}

void JniAds::show(const std::string& name) {
    if (JNIEnv* e = env()) callWithName(methods(e).show, "show", name);
}

bool JniAds::isAvailable(const std::string& name) {
    JNIEnv* e = env();
    if (!e || !methods(e).isAvailable) return false;
    jboolean yes = e->CallStaticBooleanMethod(Classes::instance().find(e, classPath_),
                                              methods_.isAvailable, internedString(e, name));
    // After a throw the returned value means nothing, so the exception is checked before the value
    // is used.
    if (clearException(e, classPath_, "isAvailable")) return false;
    return yes == JNI_TRUE;
}

int JniAds::bannerHeight(const std::string& name) {
    JNIEnv* e = env();
    if (!e || !methods(e).bannerHeight) return 0;
    jint pixels = e->CallStaticIntMethod(Classes::instance().find(e, classPath_),
                                         methods_.bannerHeight, internedString(e, name));
    if (clearException(e, classPath_, "bannerHeight")) return 0;
    return pixels;
}

void JniAds::listenerSet() {
    JNIEnv* e = env();
    if (!e || !methods(e).setListener) return;
    e->CallStaticVoidMethod(Classes::instance().find(e, classPath_), methods_.setListener);
    clearException(e, classPath_, "setListener");
}

void JniRate::init() {
    JNIEnv* e = env();
    if (!e) return;
    // No id is kept in this class: Classes caches the lookup, failures included.
    jmethodID m = Classes::instance().staticMethod(e, classPath_, "init", "()V");
    if (!m) return;
    e->CallStaticVoidMethod(Classes::instance().find(e, classPath_), m);
    clearException(e, classPath_, "init");
}

void JniRate::showPromptNow() {
    JNIEnv* e = env();
    if (!e) return;
    jmethodID m = Classes::instance().staticMethod(e, classPath_, "showPrompt", "(Z)V");
    if (!m) return;
    e->CallStaticVoidMethod(Classes::instance().find(e, classPath_), m, JNI_TRUE);
    clearException(e, classPath_, "showPrompt");
}

}  // namespace engine::jni
