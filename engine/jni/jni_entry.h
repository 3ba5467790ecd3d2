#pragma once

#include <jni.h>

#include "engine/jni/jni_backends.h"

namespace engine::jni {

// What the native library does when the VM loads it: keeps the VM, resolves the app's classes
// on this (the loading) thread, registers the natives, and puts the platform services on JNI.
// `libraryStarted` is what the activity's `nativeInit()` runs (the app's entry). Returns the
// JNI version the library needs, or JNI_ERR.
jint onLoad(JavaVM* vm, const JavaClasses& classes, void (*libraryStarted)());

// Takes the platform services off JNI again (the VM is going away).
void unload();

}  // namespace engine::jni
