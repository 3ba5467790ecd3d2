/*
 * Enters two activity methods, with null for a handler, in the shared JavaBridge.
 */
#include "game/app/java_stand_ins.h"

#include "engine/core/platform/platform.h"
#include "game/shared/globals.h"

void registerJavaStandIns() {
    auto& bridge = engine::JavaBridge::instance();
    // JNI signatures: no argument here, one string below, void from both.
    bridge.registerStaticMethod(activityClassPath, "popup1", "()V", nullptr);
    bridge.registerStaticMethod(activityClassPath, "ShareImageAndroidJNI", "(Ljava/lang/String;)V",
                                nullptr);
}
