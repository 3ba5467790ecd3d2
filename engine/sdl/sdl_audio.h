#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/platform/audio.h"

namespace engine {

// Sound through SDL_mixer. Sound files are recognised by their content, whatever their names
// say. A file that is missing or unreadable stays silent and is logged once.
class SdlAudio : public AudioBackend {
  public:
    // Opens the audio device; with none, a back end that stays silent (and logs that once).
    static std::unique_ptr<AudioBackend> create();
    ~SdlAudio() override;

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    bool isEffectPlaying(unsigned id) const;
    bool isMusicPlaying() const;
    bool isMusicPaused() const;

  private:
    SdlAudio();
    Mix_Chunk* effect(const std::string& file);
    int channelOf(unsigned id) const;
    void applyVolume(int channel);
    void warnOnce(const std::string& file, const std::string& why);

    static constexpr int kChannels = 32;
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: missing or unreadable
    // The effect each channel plays now, and its gain; an id whose channel was taken over by a
    // later effect no longer owns it.
    std::vector<unsigned> owner_ = std::vector<unsigned>(kChannels, 0);
    std::vector<float> gain_ = std::vector<float>(kChannels, 1.0f);
    float effectsVolume_ = 1.0f;
    std::set<std::string> warned_;
};

}  // namespace engine
