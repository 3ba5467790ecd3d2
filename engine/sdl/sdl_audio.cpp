/*
 * Plays one music track and a fixed pool of effect channels through SDL_mixer, falling back to a
 * backend that does nothing when the audio device can't be had. An effect goes from file name to
 * cached chunk to a mixer channel, and the channel's index then ties together its owner id and its
 * gain. Later calls find the channel again by that id. Files that can't be found or decoded are
 * logged once per name and stay silent.
 */
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/log.h"

namespace engine {
namespace {

// Out-of-range input is clamped before scaling, so with the mixer's maximum of 128, 0.5 gives 64
// and 1.7 gives 128.
int mixerVolume(float unit) {
    return static_cast<int>(std::lround(std::clamp(unit, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Silence that says so once, for machines with no audio device.
class SilentAudio : public AudioBackend {
  public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> SdlAudio::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("sound: no audio device (%s); the game stays silent", SDL_GetError());
        return std::make_unique<SilentAudio>();
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("sound: cannot open the audio device (%s); the game stays silent", Mix_GetError());
        // Undone here because no SdlAudio exists on this path whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentAudio>();
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<AudioBackend>(new SdlAudio());
}

SdlAudio::SdlAudio() = default;

// Playback stops before the music and chunks are freed, and they are freed before the mixer
// closes.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::warnOnce(const std::string& file, const std::string& why) {
    if (warned_.insert(file).second)
        log("sound \"%s\": %s; stays silent", file.c_str(), why.c_str());
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    auto path = Assets::instance().findFile(file);
    if (!path) return warnOnce(file, "not found in the asset folders");
    // Opened by content: the type is sniffed from the data, not taken from the name.
    SDL_RWops* in = SDL_RWFromFile(path->c_str(), "rb");
    // The final 1 hands the stream to the mixer, which closes it even when loading fails.
    music_ = in ? Mix_LoadMUSType_RW(in, MUS_NONE, 1) : nullptr;
    if (!music_) return warnOnce(file, std::string("unreadable (") + Mix_GetError() + ")");
    // Music counts plays, so 1 is once through; -1 repeats until halted.
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudio::pauseMusic() {
    Mix_PauseMusic();
}
void SdlAudio::resumeMusic() {
    Mix_ResumeMusic();
}
void SdlAudio::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}
bool SdlAudio::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}
bool SdlAudio::isMusicPaused() const {
    return Mix_PausedMusic() != 0;
}

Mix_Chunk* SdlAudio::effect(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (auto path = Assets::instance().findFile(file)) {
        chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path->c_str(), "rb"), 1);
        if (!chunk) warnOnce(file, std::string("unreadable (") + Mix_GetError() + ")");
    } else {
        warnOnce(file, "not found in the asset folders");
    }
    // Failures are cached as null too, so a bad file is looked up and decoded only once.
    chunks_[file] = chunk;
    return chunk;
}

// The product is what gets clamped: gain 0.5 at effects volume 0.5 gives 0.25, or 32 of 128.
void SdlAudio::applyVolume(int channel) {
    Mix_Volume(channel, mixerVolume(gain_[channel] * effectsVolume_));
}

void SdlAudio::playEffect(unsigned id, const std::string& file, bool loop, float /*pitch*/,
                          float pan, float gain) {
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return;
    // Here the count is of repeats after the first play, so 0 means once, unlike for music.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return;  // every channel busy: this one is dropped
    owner_[channel] = id;
    gain_[channel] = gain;
    applyVolume(channel);
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0 leaves both at 255, while 0.5 gives left 128 and right
    // 255.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p)));
    Mix_SetPanning(channel, left, right);
}

int SdlAudio::channelOf(unsigned id) const {
    auto it = std::find(owner_.begin(), owner_.end(), id);
    // An owner of 0 marks a channel given up by a stop, so id 0 must not match one.
    return id != 0 && it != owner_.end() ? static_cast<int>(it - owner_.begin()) : -1;
}

bool SdlAudio::isEffectPlaying(unsigned id) const {
    const int channel = channelOf(id);
    // A channel keeps its owner after its sound ends by itself, so the mixer has to be asked as
    // well.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudio::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    owner_[channel] = 0;
}

void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(owner_.begin(), owner_.end(), 0u);
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    // Reapplied to every channel so that sounds already playing follow the change, each keeping
    // its own gain.
    for (int c = 0; c < kChannels; ++c) applyVolume(c);
}

}  // namespace engine
