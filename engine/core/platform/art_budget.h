#pragma once

#include <cstddef>

// What one art file may cost: the limits every reader of pictures, skeletons and particle files
// enforces where the file is read. Each is far above what the shipped and sampled exports use
// (figures in the comments) and far below what would stall a frame or exhaust memory. A file
// over a limit is logged once, naming the file, the key and the limit, and is drawn within the
// limit or not at all.
namespace engine::art_budget {

// Pictures: width and height from the header, checked before anything is decoded (the
// largest shipped page is 1024 x 768). 8192 x 8192 x 4 bytes is 256 MiB at most.
inline constexpr int kPictureSide = 8192;
inline constexpr size_t kPictureFileBytes = size_t{64} << 20;

// Skeletons (the samples: 7-18 bones, 6-20 slots, regions up to 305 px, a clipping polygon of
// 39 vertices, files of 8-42 KB).
inline constexpr size_t kSkeletonFileBytes = size_t{8} << 20;
inline constexpr int kBones = 2000;
inline constexpr int kSlots = 2000;
inline constexpr int kAttachments = 20000;
inline constexpr int kMeshVertices = 8192;      // one mesh
inline constexpr int kDrawnVertices = 65536;    // all shown attachments of one skeleton
inline constexpr float kAttachmentSide = 8192;  // region and mesh width and height, scaled
inline constexpr int kClipVertices = 256;       // one clipping polygon
inline constexpr int kTimelines = 20000;        // one animation

// Particle systems (the samples: up to 2480 particles, sizes up to 480 points; the largest,
// 2480 of 173 points, covers 74 M square points at most). A system's worst frame is its
// particle count times the square of its largest size: over the budget, the count is cut.
inline constexpr int kParticles = 20000;
inline constexpr float kParticleSize = 2048;
inline constexpr double kParticleAreaPerFrame = 128.0 * 1024 * 1024;

}  // namespace engine::art_budget
