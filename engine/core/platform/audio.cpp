/*
 * Turns the game's sound calls into trace lines and, when a back end is installed, into calls on
 * it. Ids and volumes are kept here, so the game gets the same answers with or without real sound.
 * Starting music or an effect also notes the file as an asset use.
 */
#include "engine/core/platform/audio.h"

#include "engine/core/platform/asset_uses.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/trace.h"

namespace engine {

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Takes ownership and destroys the previous back end. With null, calls are still traced but
    // make no sound.
    backend_ = std::move(backend);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    trace::line("music", trace::quote(file) + (loop ? " loop" : ""));
    AssetUses::note(AssetUseKind::Sound, file);
    if (backend_) backend_->playMusic(file, loop);
}

void Audio::pauseBackgroundMusic() {
    trace::line("music-pause");
    if (backend_) backend_->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    trace::line("music-resume");
    if (backend_) backend_->resumeMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = volume;
    // Only the trace text is rounded: for 0.456 it shows 0.46, while the back end receives the
    // full value.
    trace::line("music-volume", format("%.2f", volume));
    if (backend_) backend_->setMusicVolume(volume);
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // The id is chosen here and handed to the back end, which must use it to recognise a later
    // stopEffect. After a reset the first effect is 1 again.
    unsigned id = nextId_++;
    AssetUses::note(AssetUseKind::Sound, file);
    trace::line("sound", trace::quote(file) + (loop ? " loop" : "") + format(" -> %u", id));
    if (backend_) backend_->playEffect(id, file, loop, pitch, pan, gain);
    return id;
}

void Audio::stopEffect(unsigned id) {
    trace::line("sound-stop", format("%u", id));
    if (backend_) backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    trace::line("sound-stop-all");
    if (backend_) backend_->stopAllEffects();
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    trace::line("effects-volume", format("%.2f", volume));
    if (backend_) backend_->setEffectsVolume(volume);
}

void Audio::reset() {
    nextId_ = 1;
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
}

}  // namespace engine
