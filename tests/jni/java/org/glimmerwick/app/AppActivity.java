package org.glimmerwick.app;

// Stands in for the app's activity: records the static calls the native side makes.
public final class AppActivity {
    private AppActivity() {}

    // The native library's entry, registered by JNI_OnLoad.
    static native void nativeInit();

    // What the real activity's onCreate does once the library is loaded.
    public static void start() {
        nativeInit();
    }

    public static void popup1() {
        Recorder.record("popup1", "popup1");
    }

    public static void ShareImageAndroidJNI(String file) {
        Recorder.record("ShareImageAndroidJNI", "ShareImageAndroidJNI " + file);
    }

    public static void openURL(String url) {
        Recorder.record("openURL", "openURL " + url);
    }

    // Test controls.
    public static String takeCalls() {
        return Recorder.take();
    }

    public static void throwIn(String method) {
        Recorder.throwIn(method);
    }
}
