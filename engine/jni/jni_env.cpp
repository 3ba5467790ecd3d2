/*
 * Gives the other JNI code its thread environment, its cached classes, method ids and strings, and
 * its handling of Java exceptions. setVm has to come first, since env() returns null until then.
 * resolve fills the class cache and picks up the app's class loader; find and staticMethod answer
 * from the caches and turn to that loader for a path not seen before. Failed class and method
 * lookups are cached as null too.
 */
#include "engine/jni/jni_env.h"

#include <set>

#include "engine/core/platform/log.h"

namespace engine::jni {
namespace {
JavaVM* theVm = nullptr;
}

void setVm(JavaVM* vm) {
    theVm = vm;
}

JavaVM* vm() {
    return theVm;
}

JNIEnv* env() {
    if (!theVm) return nullptr;
    void* e = nullptr;
    // Succeeds on a thread that is already attached; only the others go on to attach.
    if (theVm->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(e);
    JNIEnv* attached = nullptr;
    if (theVm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK)
        return nullptr;
    return attached;
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity)
    : env_(env), ok_(env && env->PushLocalFrame(capacity) == JNI_OK) {
    if (env_ && !ok_) env_->ExceptionClear();  // out of memory for the frame
}

LocalFrame::~LocalFrame() {
    // Popping a frame that was never pushed would release the caller's references instead.
    if (ok_) env_->PopLocalFrame(nullptr);
}

bool reportException(JNIEnv* env, const std::string& where) {
    if (!env->ExceptionCheck()) return false;
    // The throwable is taken before the clear, and the clear comes before the lookups below,
    // because JNI allows hardly any calls while an exception is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    static std::set<std::string> reported;
    if (reported.insert(where).second) {
        std::string text = "(no text)";
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID describe =
            throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        if (describe && thrown) {
            auto s = static_cast<jstring>(env->CallObjectMethod(thrown, describe));
            // The Java toString may throw as well; the text then stays "(no text)".
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else {
                text = toString(env, s);
            }
            if (s) env->DeleteLocalRef(s);
        } else {
            env->ExceptionClear();
        }
        if (throwable) env->DeleteLocalRef(throwable);
        log("java: %s threw %s; the game goes on", where.c_str(), text.c_str());
    }
    if (thrown) env->DeleteLocalRef(thrown);
    return true;
}

std::string toString(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

Classes& Classes::instance() {
    static Classes classes;
    return classes;
}

jclass Classes::resolve(JNIEnv* env, const std::string& path) {
    auto it = classes_.find(path);
    // A path recorded as null is tried again here, unlike in find.
    if (it != classes_.end() && it->second) return it->second;
    jclass local = env->FindClass(path.c_str());
    if (!local) {
        env->ExceptionClear();
        classes_[path] = nullptr;
        return nullptr;
    }
    // A local reference ends with the native call that made it, so the cache needs a global one.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    if (!loader_) {
        // Keep the app's class loader: a thread the VM did not start sees only system
        // classes through FindClass.
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getLoader =
            env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        jobject loader = getLoader ? env->CallObjectMethod(local, getLoader) : nullptr;
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (loader) {
            jclass loaderClass = env->FindClass("java/lang/ClassLoader");
            loadClass_ =
                env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
            loader_ = env->NewGlobalRef(loader);
            env->DeleteLocalRef(loaderClass);
            env->DeleteLocalRef(loader);
        }
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(classClass);
    }
    env->DeleteLocalRef(local);
    classes_[path] = global;
    return global;
}

jclass Classes::loadThroughLoader(JNIEnv* env, const std::string& path) {
    if (!loader_ || !loadClass_) return nullptr;
    // loadClass wants the dotted form: app/game/Ads becomes app.game.Ads.
    std::string dotted = path;
    for (char& c : dotted)
        if (c == '/') c = '.';
    LocalFrame frame(env);
    if (!frame.ok()) return nullptr;
    jstring name = env->NewStringUTF(dotted.c_str());
    jobject local = name ? env->CallObjectMethod(loader_, loadClass_, name) : nullptr;
    if (env->ExceptionCheck() || !local) {
        env->ExceptionClear();
        return nullptr;
    }
    // The global reference is made before the frame's destructor releases the local one.
    return static_cast<jclass>(env->NewGlobalRef(local));
}

jclass Classes::find(JNIEnv* env, const std::string& path) {
    auto it = classes_.find(path);
    // Null counts as an answer, so a missing class is not searched for again on every call.
    if (it != classes_.end()) return it->second;
    jclass found = loadThroughLoader(env, path);
    classes_[path] = found;
    return found;
}

jmethodID Classes::staticMethod(JNIEnv* env, const std::string& path, const std::string& name,
                                const std::string& signature) {
    // The signature is part of the key because Java methods can be overloaded.
    auto key = std::make_tuple(path, name, signature);
    auto it = methods_.find(key);
    if (it != methods_.end()) return it->second;
    jclass cls = find(env, path);
    jmethodID id = cls ? env->GetStaticMethodID(cls, name.c_str(), signature.c_str()) : nullptr;
    if (!id) env->ExceptionClear();  // NoSuchMethodError: the method is simply not there
    methods_[key] = id;
    return id;
}

void Classes::forget(JNIEnv* env) {
    // Without an environment the references can't be deleted and are only dropped. The loader goes
    // too, so the next resolve that finds a class picks one up afresh.
    for (auto& [path, cls] : classes_)
        if (cls && env) env->DeleteGlobalRef(cls);
    if (loader_ && env) env->DeleteGlobalRef(loader_);
    classes_.clear();
    methods_.clear();
    loader_ = nullptr;
    loadClass_ = nullptr;
}

jstring internedString(JNIEnv* env, const std::string& text) {
    // Entries are never removed: each distinct text holds a global reference for good, so this
    // suits a small set of names, not changing text.
    static std::map<std::string, jstring> strings;
    auto it = strings.find(text);
    if (it != strings.end()) return it->second;
    jstring local = env->NewStringUTF(text.c_str());
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jstring>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    strings.emplace(text, global);
    return global;
}

}  // namespace engine::jni
