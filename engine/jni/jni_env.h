#pragma once

#include <jni.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

// The JNI back end's plumbing: the one virtual machine, the calling thread's environment,
// classes resolved once, cached method ids, and calls that leave no local reference and no
// pending exception behind.
namespace engine::jni {

void setVm(JavaVM* vm);
JavaVM* vm();
// The calling thread's environment, attaching the thread if it is not yet known to the VM;
// null without a VM.
JNIEnv* env();

// Every local reference made inside its lifetime is released when it ends.
class LocalFrame {
  public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 8);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return ok_; }

  private:
    JNIEnv* env_;
    bool ok_;
};

// Clears a pending exception. The first exception of each `where` is written to the engine's
// log with its text; later ones are cleared quietly, so a method that throws every frame does
// not flood the log. Returns whether one was pending.
bool reportException(JNIEnv* env, const std::string& where);
// The same, for a method of a class; builds the name only when something was thrown, so that
// a call made every frame costs no string.
inline bool clearException(JNIEnv* env, const std::string& classPath, const char* method) {
    return env->ExceptionCheck() && reportException(env, classPath + "." + method);
}

std::string toString(JNIEnv* env, jstring s);

// Classes by slash-separated path, as global references. Paths resolved at load time (on the
// thread that loaded the library, which sees the app's classes) are kept; later paths are
// loaded through the class loader of the first resolved class. Unknown paths stay unknown.
class Classes {
  public:
    static Classes& instance();
    // Resolves on the calling thread; returns null (exception cleared) when absent.
    jclass resolve(JNIEnv* env, const std::string& path);
    jclass find(JNIEnv* env, const std::string& path);
    // A static method of a resolved class, cached; null (exception cleared) when absent.
    jmethodID staticMethod(JNIEnv* env, const std::string& path, const std::string& name,
                           const std::string& signature);
    void forget(JNIEnv* env);

  private:
    jclass loadThroughLoader(JNIEnv* env, const std::string& path);
    std::map<std::string, jclass> classes_;  // null: looked for, not there
    std::map<std::tuple<std::string, std::string, std::string>, jmethodID> methods_;
    jobject loader_ = nullptr;
    jmethodID loadClass_ = nullptr;
};

// A Java string kept for the life of the app, for names passed every frame.
jstring internedString(JNIEnv* env, const std::string& text);

}  // namespace engine::jni
