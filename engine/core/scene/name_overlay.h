#pragma once

namespace engine {

// Whether a back end that draws also draws, over the frame, each visible node's picture name
// and its box: a way to see which file a picture on screen is, for whoever replaces the
// placeholders with real art. Off by default; off, frames are drawn exactly as without it.
bool nameOverlayShown();
void showNameOverlay(bool shown);

}  // namespace engine
