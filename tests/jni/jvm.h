#pragma once

#include <jni.h>

#include <string>

// The tests' Java VM: one per process, started on first use with the stand-in classes on its
// class path, and the native library "loaded" into it (its JNI_OnLoad run, as the VM does).
namespace jvm {

JNIEnv* env();
JavaVM* vm();

// Static calls into the stand-ins; a thrown exception fails the test.
void callVoid(const char* cls, const char* method, const char* signature, ...);
std::string callString(const char* cls, const char* method);
long long callLong(const char* cls, const char* method);

// The activity stand-in's record since the last take, one call per line.
std::string takeActivityCalls();

// JNI local references alive in the VM, counted through the tool interface's heap roots.
long long liveLocalReferences();

}  // namespace jvm
