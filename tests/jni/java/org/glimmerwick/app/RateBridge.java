package org.glimmerwick.app;

// Stands in for the rating plug-in.
public final class RateBridge {
    private RateBridge() {}

    public static void init() {
        Recorder.record("init", "rate init");
    }

    public static void showPrompt(boolean forced) {
        Recorder.record("showPrompt", "rate prompt forced=" + forced);
    }
}
