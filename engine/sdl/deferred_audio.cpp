/*
 * Passes each call on to the real backend once open() has created it. Before that, the music and
 * volume calls only overwrite fields, so the last request wins, and open() replays what they left.
 */
#include "engine/sdl/deferred_audio.h"

#include "engine/sdl/sdl_audio.h"

namespace engine {

void DeferredAudio::open() {
    if (real_) return;
    real_ = SdlAudio::create();
    // A negative volume means none was asked for, so the backend's own is left alone. Volumes go
    // first, so the music starts at its right loudness.
    if (musicVolume_ >= 0) real_->setMusicVolume(musicVolume_);
    if (effectsVolume_ >= 0) real_->setEffectsVolume(effectsVolume_);
    if (!music_.empty()) {
        real_->playMusic(music_, musicLoops_);
        // The music has to be started before it can be paused; a later resumeMusic() then finds it
        // waiting.
        if (musicPaused_) real_->pauseMusic();
    }
}

void DeferredAudio::playMusic(const std::string& file, bool loop) {
    if (real_) return real_->playMusic(file, loop);
    music_ = file;
    musicLoops_ = loop;
    musicPaused_ = false;
}

void DeferredAudio::pauseMusic() {
    if (real_) return real_->pauseMusic();
    musicPaused_ = true;
}

void DeferredAudio::resumeMusic() {
    if (real_) return real_->resumeMusic();
    musicPaused_ = false;
}

void DeferredAudio::setMusicVolume(float volume) {
    if (real_) return real_->setMusicVolume(volume);
    musicVolume_ = volume;
}

void DeferredAudio::playEffect(unsigned id, const std::string& file, bool loop, float pitch,
                               float pan, float gain) {
    if (real_) real_->playEffect(id, file, loop, pitch, pan, gain);
}

void DeferredAudio::stopEffect(unsigned id) {
    if (real_) real_->stopEffect(id);
}

void DeferredAudio::stopAllEffects() {
    if (real_) real_->stopAllEffects();
}

void DeferredAudio::setEffectsVolume(float volume) {
    if (real_) return real_->setEffectsVolume(volume);
    effectsVolume_ = volume;
}

}  // namespace engine
