/*
 * Starts a Java VM inside the test process on first use and runs the game's JNI_OnLoad in it, then
 * offers static calls into Java classes by name. Each helper goes through env() or vm(), which
 * start the VM if needed, so no set-up call is required. A Java exception is printed, cleared and
 * turned into a test failure, leaving the next JNI call usable. The reference count takes another
 * path, through the VM's tool interface.
 */
#include "tests/jni/jvm.h"

#include <gtest/gtest.h>
#include <jvmti.h>

#include <cstdarg>
#include <cstdlib>

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);  // the game's entry (main.cpp)

// The VM handles its own SIGSEGVs (null checks, safepoints): AddressSanitizer must let them
// through. Leaks inside the VM's libraries are not ours.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" GW_SOURCE_DIR "/tests/jni/lsan.supp:print_suppressions=0";
}

namespace jvm {
namespace {

JavaVM* theVm = nullptr;
// Belongs to the thread that created the VM. A JNIEnv must not be used on another thread, so the
// helpers below have to run on that one.
JNIEnv* theEnv = nullptr;

void start() {
    if (theVm) return;
    // The first option points into this string, so it must stay alive and unchanged while the VM
    // is created.
    static std::string classPath = std::string("-Djava.class.path=") + GW_JNI_CLASSES_DIR;
    // -Xcheck:jni makes the VM check the arguments of JNI calls, and -Xrs reduces its use of
    // operating system signals.
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&theVm, reinterpret_cast<void**>(&theEnv), &args) != JNI_OK) {
        ADD_FAILURE() << "the Java VM did not start";
        // A recorded failure does not stop the process, and without a VM the next helper would go
        // through a null environment.
        std::abort();
    }
    if (JNI_OnLoad(theVm, nullptr) < JNI_VERSION_1_6) {
        ADD_FAILURE() << "JNI_OnLoad failed";
        std::abort();
    }
}

// Takes the name with slashes and gives a new local reference for the caller to delete, or null
// once the failure is recorded.
jclass classOf(const char* cls) {
    jclass c = env()->FindClass(cls);
    if (!c) {
        env()->ExceptionDescribe();
        env()->ExceptionClear();
        ADD_FAILURE() << "no class " << cls;
    }
    return c;
}

void failOnException(const char* method) {
    if (env()->ExceptionCheck()) {
        env()->ExceptionDescribe();
        env()->ExceptionClear();
        ADD_FAILURE() << method << " threw";
    }
}

}  // namespace

JNIEnv* env() {
    start();
    return theEnv;
}

JavaVM* vm() {
    start();
    return theVm;
}

// The variable arguments must match the descriptor in type and order: (Ljava/lang/String;I)V takes
// a jstring, then a jint.
void callVoid(const char* cls, const char* method, const char* signature, ...) {
    JNIEnv* e = env();
    jclass c = classOf(cls);
    if (!c) return;
    jmethodID m = e->GetStaticMethodID(c, method, signature);
    if (!m) {
        // The failed lookup left an error pending, which must go before further JNI calls.
        e->ExceptionClear();
        ADD_FAILURE() << "no method " << cls << "." << method << signature;
        return;
    }
    va_list args;
    va_start(args, signature);
    e->CallStaticVoidMethodV(c, m, args);
    va_end(args);
    failOnException(method);
    e->DeleteLocalRef(c);
}

std::string callString(const char* cls, const char* method) {
    JNIEnv* e = env();
    jclass c = classOf(cls);
    jmethodID m = e->GetStaticMethodID(c, method, "()Ljava/lang/String;");
    auto s = static_cast<jstring>(e->CallStaticObjectMethod(c, m));
    failOnException(method);
    std::string out;
    if (s) {
        const char* chars = e->GetStringUTFChars(s, nullptr);
        out = chars;
        e->ReleaseStringUTFChars(s, chars);
        e->DeleteLocalRef(s);
    }
    e->DeleteLocalRef(c);
    return out;
}

long long callLong(const char* cls, const char* method) {
    JNIEnv* e = env();
    jclass c = classOf(cls);
    jmethodID m = e->GetStaticMethodID(c, method, "()J");
    jlong v = e->CallStaticLongMethod(c, m);
    failOnException(method);
    e->DeleteLocalRef(c);
    return v;
}

std::string takeActivityCalls() {
    return callString("org/glimmerwick/app/AppActivity", "takeCalls");
}

long long liveLocalReferences() {
    jvmtiEnv* ti = nullptr;
    if (vm()->GetEnv(reinterpret_cast<void**>(&ti), JVMTI_VERSION_1_2) != JNI_OK) {
        ADD_FAILURE() << "no tool interface";
        return -1;
    }
    jvmtiCapabilities caps{};
    caps.can_tag_objects = 1;
    ti->AddCapabilities(&caps);
    jvmtiHeapCallbacks callbacks{};
    // The callback captures nothing, as JVMTI takes a plain function pointer; the counter reaches
    // it through the user pointer given to FollowReferences.
    callbacks.heap_reference_callback = [](jvmtiHeapReferenceKind kind,
                                           const jvmtiHeapReferenceInfo*, jlong, jlong, jlong,
                                           jlong*, jlong*, jint, void* user) -> jint {
        if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL) ++*static_cast<long long*>(user);
        return 0;  // roots only: follow nothing further
    };
    long long count = 0;
    if (ti->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) {
        ADD_FAILURE() << "FollowReferences failed";
        return -1;
    }
    // GetEnv makes a new tool environment on each request, so this one is given back after
    // counting.
    ti->DisposeEnvironment();
    return count;
}

}  // namespace jvm
