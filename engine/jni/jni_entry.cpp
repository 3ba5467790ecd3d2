/*
 * Connects the engine to the Java VM at load and disconnects it at unload. onLoad stores the VM,
 * resolves the classes, registers the natives and then installs the backends and handlers through
 * which later engine calls reach Java. A class that is not found does not stop the load; calls to
 * it just find no method.
 */
#include "engine/jni/jni_entry.h"

#if defined(__ANDROID__)
#include <android/log.h>
#endif

#include <memory>

#include "engine/core/platform/log.h"
#include "engine/jni/jni_env.h"

namespace engine::jni {
namespace {

// Set by onLoad before nativeInit is registered, so the activity's call finds it in place.
void (*startedHandler)() = nullptr;
JavaClasses current;

void JNICALL nativeInit(JNIEnv*, jclass) {
    if (startedHandler) startedHandler();
}

JniJavaBridge& javaBridge() {
    static JniJavaBridge bridge;
    return bridge;
}

// The activity opens the store app or the browser (the engine's front end has traced it).
void openUrl(const std::string& url) {
    javaBridge().callStaticVoid(current.activity, "openURL", "(Ljava/lang/String;)V", url);
}

void androidLog(const std::string& tag, const std::string& text) {
#if defined(__ANDROID__)
    // The fixed format keeps a percent sign in the text from being read as a conversion.
    __android_log_print(ANDROID_LOG_DEBUG, tag.c_str(), "%s", text.c_str());
#else
    // Off the phone the device log is the engine's own.
    (void)tag;
    (void)text;
#endif
}

}  // namespace

jint onLoad(JavaVM* vm, const JavaClasses& classes, void (*libraryStarted)()) {
    setVm(vm);
    JNIEnv* e = env();
    if (!e) return JNI_ERR;
    current = classes;
    startedHandler = libraryStarted;

    Classes& c = Classes::instance();
    jclass activity = c.resolve(e, classes.activity);
    jclass ads = c.resolve(e, classes.ads);
    // Only the caching matters here: JniRate's later lookups find the class by this path.
    c.resolve(e, classes.rate);
    if (activity) {
        const JNINativeMethod entry[] = {{const_cast<char*>("nativeInit"), const_cast<char*>("()V"),
                                          reinterpret_cast<void*>(nativeInit)}};
        if (e->RegisterNatives(activity, entry, 1) != JNI_OK)
            reportException(e, classes.activity + ".nativeInit");
    } else {
        log("java: the activity class \"%s\" was not found", classes.activity.c_str());
    }
    if (ads) registerAdEvents(e, ads);

    // Live until the process ends: the plug-in front ends keep pointers to them.
    static std::unique_ptr<JniAds> adBackend;
    static std::unique_ptr<JniRate> rateBackend;
    // Detached first, since on a repeated load the assignments below destroy the earlier backends
    // while the front ends would still point to them.
    AdPlugin::instance().setBackend(nullptr);
    RatePlugin::instance().setBackend(nullptr);
    adBackend = std::make_unique<JniAds>(classes.ads);
    rateBackend = std::make_unique<JniRate>(classes.rate);
    AdPlugin::instance().setBackend(adBackend.get());
    RatePlugin::instance().setBackend(rateBackend.get());
    JavaBridge::instance().setBackend(&javaBridge());
    Platform::instance().urlHandler = openUrl;
    Platform::instance().logHandler = androidLog;
    return JNI_VERSION_1_6;
}

void unload() {
    AdPlugin::instance().setBackend(nullptr);
    RatePlugin::instance().setBackend(nullptr);
    JavaBridge::instance().setBackend(nullptr);
    Platform::instance().urlHandler = nullptr;
    Platform::instance().logHandler = nullptr;
    // Comes after the backends are detached, as their calls use the references released here. A
    // null environment is accepted.
    Classes::instance().forget(env());
}

}  // namespace engine::jni
