#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/scene/geometry.h"

namespace engine {

// Whether a file can be used for what the game takes it for, read all the way through, and
// what it is: for the asset checker, which must tell a good picture from a cut-off one before
// a child sees it.
struct FileCheck {
    bool readable = false;
    std::string what;          // what the file turned out to be ("mp3", "wav data", ...)
    std::string problem;       // why it is not readable
    std::optional<Size> size;  // a picture's width and height
};

// Decodes the whole picture (every chunk and its checksum, every row).
FileCheck checkPngFile(const std::string& path);
// Walks an MP3 file frame by frame (after any ID3 tag); WAV and Ogg data, which players take
// by their content whatever the name says, are recognised by their headers.
FileCheck checkSoundFile(const std::string& path);
// The same from the file's bytes.
FileCheck checkSoundBytes(std::string_view bytes);

// A particle file read as the game reads it, with the picture it names (`picture`, empty when
// it names none) and whether it carries a picture of its own, drawn when the named one is
// missing or broken.
struct ParticleFileCheck : FileCheck {
    std::string picture;
    bool embeddedPicture = false;
};
ParticleFileCheck checkParticleFile(const std::string& path);

}  // namespace engine
