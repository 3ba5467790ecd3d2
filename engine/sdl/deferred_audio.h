#pragma once

#include <memory>
#include <string>

#include "engine/core/platform/audio.h"

namespace engine {

// Sound that starts after the first frame is on screen: opening the audio device takes about
// a tenth of a second, which the window should not wait for. Until open() it keeps what the
// music and the volumes should be and hands that on; effects asked for meanwhile are dropped.
class DeferredAudio : public AudioBackend {
  public:
    // Opens the device now (SdlAudio) and brings it up to date. Later calls do nothing.
    void open();
    bool isOpen() const { return real_ != nullptr; }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

  private:
    std::unique_ptr<AudioBackend> real_;
    std::string music_;
    bool musicLoops_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = -1;    // not set yet
    float effectsVolume_ = -1;  // not set yet
};

}  // namespace engine
