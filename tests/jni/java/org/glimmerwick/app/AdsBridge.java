package org.glimmerwick.app;

import java.util.HashSet;
import java.util.Set;

// Stands in for the ad plug-in: records what the game asks, answers availability and the
// banner's height as told, and reports events from a thread of its own, as a real plug-in's
// callbacks arrive.
public final class AdsBridge {
    private static final Set<String> available = new HashSet<>();
    private static int bannerPixels = 0;
    private static long questions = 0;

    private AdsBridge() {}

    static native void nativeBannerReceived(String name);
    static native void nativeFailedToReceive(String name, String error);
    static native void nativeWillPresent(String name);
    static native void nativeDidDismiss(String name);
    static native void nativeWillDismiss(String name);
    static native void nativeWillLeaveApplication(String name);
    static native void nativeRewardEarned(String name, String reward, int amount);

    public static void init() {
        Recorder.record("init", "ads init");
    }

    public static void cache(String name) {
        Recorder.record("cache", "ads cache " + name);
    }

    public static void show(String name) {
        Recorder.record("show", "ads show " + name);
    }

    // Asked every frame: counted, not recorded.
    public static synchronized boolean isAvailable(String name) {
        ++questions;
        Recorder.maybeThrow("isAvailable");
        return available.contains(name);
    }

    public static synchronized int bannerHeight(String name) {
        ++questions;
        return bannerPixels;
    }

    public static void setListener() {
        Recorder.record("setListener", "ads listener");
    }

    // Test controls.
    public static synchronized void offer(String name, int pixels) {
        available.add(name);
        bannerPixels = pixels;
    }

    public static void throwIn(String method) {
        Recorder.throwIn(method);
    }

    public static synchronized long questionsAsked() {
        return questions;
    }

    // The plug-in's thread reports a banner and ends.
    public static void reportBanner(String name) throws InterruptedException {
        Thread t = new Thread(() -> nativeBannerReceived(name), "ads-callback");
        t.start();
        t.join();
    }

    // Every kind of event, `rounds` times over, from two threads one after the other.
    public static void reportEvents(int rounds) throws InterruptedException {
        for (int thread = 0; thread < 2; ++thread) {
            final int base = thread * rounds;
            Thread t = new Thread(() -> {
                for (int i = base; i < base + rounds; ++i) {
                    String n = "ad" + i;
                    nativeBannerReceived(n);
                    nativeFailedToReceive(n, "error" + i);
                    nativeWillPresent(n);
                    nativeDidDismiss(n);
                    nativeWillDismiss(n);
                    nativeWillLeaveApplication(n);
                    nativeRewardEarned(n, "coins", i);
                }
            }, "ads-callback-" + thread);
            t.start();
            t.join();
        }
    }
}
