package org.glimmerwick.app;

import java.util.ArrayList;
import java.util.List;

// What the stand-ins received, in order, and which of their methods must throw.
final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static String throwing = "";

    private Recorder() {}

    static synchronized void record(String method, String call) {
        calls.add(call);
        maybeThrow(method);
    }

    static synchronized void maybeThrow(String method) {
        if (method.equals(throwing)) throw new IllegalStateException("told to throw in " + method);
    }

    static synchronized void throwIn(String method) {
        throwing = method;
    }

    static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
}
