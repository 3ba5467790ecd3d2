/*
 * Calls a Java static void method chosen at run time by class, name and signature, with one string
 * or no argument. The signature has to agree with whether an argument is given.
 */
#include "engine/jni/jni_backends.h"
#include "engine/jni/jni_env.h"

namespace engine::jni {

bool JniJavaBridge::callStaticVoid(const std::string& classPath, const std::string& name,
                                   const std::string& signature,
                                   const std::optional<std::string>& argument) {
    JNIEnv* e = env();
    if (!e) return false;
    jmethodID method = Classes::instance().staticMethod(e, classPath, name, signature);
    if (!method) return false;
    jclass cls = Classes::instance().find(e, classPath);
    LocalFrame frame(e);
    if (!frame.ok()) return false;
    if (argument) {
        jstring text = e->NewStringUTF(argument->c_str());
        if (!text) {
            reportException(e, classPath + "." + name);
            return false;
        }
        e->CallStaticVoidMethod(cls, method, text);
    } else {
        e->CallStaticVoidMethod(cls, method);
    }
    // A throw is cleared, yet the result stays true: false means the call was not made.
    if (e->ExceptionCheck()) reportException(e, classPath + "." + name + signature);
    return true;
}

}  // namespace engine::jni
