#pragma once

// Off the device there is no Java activity: register stand-ins for the static methods the
// bridge calls, so that the calls are found (and traced by the bridge). The window build
// replaces them with ones that act.
void registerJavaStandIns();
