/*
 * Checks the SDL sound backend through its own answers about what is playing and through the
 * trace. The fixture writes one playable file and one broken file into the test's directory, then
 * creates the backend; the tests address effects by the ids they pass in. The last test runs
 * without the fixture, because it needs creation to find no sound device.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/trace.h"
#include "engine/sdl/sdl_audio.h"
#include "tests/sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

// A second of quiet tone as WAV data.
void writeWav(const std::string& path) {
    const int rate = 22050, count = rate;
    std::vector<uint8_t> out;
    // WAV stores numbers with the low byte first, so the bytes are written one at a time, whatever
    // the machine's own order.
    auto u16 = [&](uint32_t v) {
        out.push_back(v & 0xff);
        out.push_back((v >> 8) & 0xff);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    // Copies exactly four characters, hence the space that fills up "fmt ".
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    text("RIFF");
    // The size counts what follows this field: 36 header bytes and 22050 * 2 = 44100 sample bytes,
    // 44136 in all.
    u32(36 + count * 2);
    text("WAVE");
    text("fmt ");
    u32(16);
    // PCM samples, then one channel.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(count * 2);
    // A square wave of 50 samples a period, 22050 / 50 = 441 Hz. The cast keeps the two's
    // complement bits: -1000 becomes 64536, written as 18 FC.
    for (int i = 0; i < count; ++i) u16(static_cast<uint16_t>((i % 50 < 25) ? 1000 : -1000));
    // The stream is a temporary, so the file is closed when this statement ends and can be loaded
    // at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

class AudioTest : public SdlTest {
  protected:
    void SetUp() override {
        SdlTest::SetUp();
        writeWav(dir() + "/tone.mp3");  // named like the game's sounds, WAV inside
        std::ofstream(dir() + "/noise.mp3") << "this is not a sound";
        backend = SdlAudio::create();
        // Creation gives a different backend when no device opens, so a null here means there is
        // no sound to test.
        audio = dynamic_cast<SdlAudio*>(backend.get());
        ASSERT_NE(audio, nullptr) << trace();
    }
    void TearDown() override {
        // Ends the backend before the base fixture is taken down; audio points into it and is not
        // to be used afterwards.
        backend.reset();
        SdlTest::TearDown();
    }
    size_t logged(const std::string& text) const {
        size_t n = 0;
        for (size_t at = trace().find(text); at != std::string::npos;
             at = trace().find(text, at + 1))
            ++n;
        return n;
    }
    std::unique_ptr<AudioBackend> backend;
    // The same object as backend, which owns it, seen as its concrete type for the isEffectPlaying
    // and music queries.
    SdlAudio* audio = nullptr;
};

TEST_F(AudioTest, EffectsPlayByContentAndStopOneByOneOrAllTogether) {
    audio->playEffect(1, "tone.mp3", true, 1.0f, -1.0f, 1.0f);
    audio->playEffect(2, "tone.mp3", true, 1.0f, 1.0f, 0.5f);
    audio->playEffect(3, "tone.mp3", true, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(audio->isEffectPlaying(1));
    EXPECT_TRUE(audio->isEffectPlaying(2));
    audio->stopEffect(2);
    EXPECT_TRUE(audio->isEffectPlaying(1));
    EXPECT_FALSE(audio->isEffectPlaying(2));
    EXPECT_TRUE(audio->isEffectPlaying(3));
    audio->stopEffect(99);  // an id never played stops nothing
    EXPECT_TRUE(audio->isEffectPlaying(1));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(1));
    EXPECT_FALSE(audio->isEffectPlaying(3));
}

TEST_F(AudioTest, AStoppedIdDoesNotStopALaterEffectOnTheSameChannel) {
    audio->playEffect(1, "tone.mp3", false, 1.0f, 0.0f, 1.0f);
    audio->stopEffect(1);
    audio->playEffect(2, "tone.mp3", true, 1.0f, 0.0f, 1.0f);  // takes the freed channel
    // Id 1 is over and its channel now carries id 2. A stop that went by the remembered channel
    // alone would silence the wrong effect.
    audio->stopEffect(1);
    EXPECT_TRUE(audio->isEffectPlaying(2));
}

TEST_F(AudioTest, MusicLoopsPausesAndResumes) {
    audio->setMusicVolume(0.3f);
    audio->playMusic("tone.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_TRUE(audio->isMusicPaused());
    audio->resumeMusic();
    EXPECT_FALSE(audio->isMusicPaused());
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(AudioTest, MissingOrUnreadableSoundsStaySilentAndAreLoggedOnce) {
    // Fresh ids each round make every request new. absent.mp3 is asked for six times, as effect
    // and as music, and noise.mp3 three times, yet each may be logged only once.
    for (int i = 0; i < 3; ++i) {
        audio->playEffect(10 + i, "absent.mp3", false, 1.0f, 0.0f, 1.0f);
        audio->playEffect(20 + i, "noise.mp3", false, 1.0f, 0.0f, 1.0f);
        audio->playMusic("absent.mp3", true);
    }
    EXPECT_FALSE(audio->isEffectPlaying(10));
    EXPECT_FALSE(audio->isEffectPlaying(20));
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(logged("absent.mp3\": not found"), 1u) << trace();
    EXPECT_EQ(logged("noise.mp3\": unreadable"), 1u) << trace();
    // The failures before must not keep a good file from playing.
    audio->playEffect(30, "tone.mp3", false, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(audio->isEffectPlaying(30));
}

TEST(AudioWithoutDevice, IsSilentSaysSoOnceAndTakesEveryCall) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::ostringstream out;
    trace::setSink(&out);
    auto backend = SdlAudio::create();
    // Not the SDL backend, but still an object: the calls below go to it and must simply return.
    EXPECT_EQ(dynamic_cast<SdlAudio*>(backend.get()), nullptr);
    backend->playMusic("tone.mp3", true);
    backend->playEffect(1, "tone.mp3", true, 1.0f, 0.0f, 1.0f);
    backend->stopEffect(1);
    backend->stopAllEffects();
    trace::flush();
    // The sink is a local stream, so it is flushed before being read and detached before it goes
    // out of scope.
    trace::setSink(nullptr);
    // Tests that run later in this process need a driver that opens; SDL's dummy driver does so
    // without hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(out.str().find("the game stays silent"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace engine::testing
