// SDL audio opened on a thread: voices keep time before and without a
// device, and a clip asked for before the device is ready is heard from
// where it would be by then. SDL's disk driver stands in for a sound card.
#include "platform/sdl/window/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace tq {
namespace {

std::shared_ptr<const AudioClip> pattern_clip(size_t n) {
    auto c = std::make_shared<AudioClip>();
    c->name = "pattern";
    c->rate = SdlAudio::kRate;
    for (size_t i = 0; i < n; ++i) c->samples.push_back(0.25f + float(i % 1000) / 4000.0f);
    return c;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tq::log().set_echo(false);
        tq::log().clear();
    }
    void TearDown() override { SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr); }
    SdlAudio::Clock clock() {
        return [this] { return now_; };
    }
    double now_ = 100.0;
};

TEST_F(SdlAudioTest, WithNoDeviceVoicesAreBusyForTheirClipsLength) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    SdlAudio audio(clock());
    audio.open_device_async();
    audio.wait_opened();
    EXPECT_FALSE(audio.has_device());
    EXPECT_TRUE(tq::log().contains("audio: no sound device")) << "said in one log line";

    const int a = audio.create_voice(), b = audio.create_voice();
    audio.play(a, pattern_clip(SdlAudio::kRate / 10));  // 0.1 s
    now_ += 0.05;
    audio.play(b, pattern_clip(SdlAudio::kRate / 10));
    EXPECT_TRUE(audio.is_playing(a));
    now_ += 0.051;
    EXPECT_FALSE(audio.is_playing(a));
    EXPECT_TRUE(audio.is_playing(b));
    audio.stop(b);
    EXPECT_FALSE(audio.is_playing(b));
}

TEST_F(SdlAudioTest, AClipStartedBeforeTheDeviceOpensIsHeardFromWhereItWouldBe) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("tq-sdl-audio-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");

    const int skipped = SdlAudio::kRate / 4;  // a quarter second passes before the device
    const auto clip = pattern_clip(size_t(SdlAudio::kRate));
    {
        SdlAudio audio(clock());
        const int v = audio.create_voice();
        audio.set_volume(v, 1);
        audio.play(v, clip);
        now_ += 0.25;
        audio.open_device_async();
        audio.wait_opened();
        ASSERT_TRUE(audio.has_device()) << tq::log().lines().back();
        // Let the device write a few buffers of the clip.
        for (int i = 0; i < 500; ++i) {
            std::error_code ec;
            if (std::filesystem::file_size(out, ec) > 64 * 1024 && !ec) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<float> frames;
    float pair[2];
    while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) {
        EXPECT_EQ(pair[0], pair[1]);
        frames.push_back(pair[0]);
    }
    std::filesystem::remove(out);
    unsetenv("SDL_DISKAUDIOFILE");

    // The device may write silence while it starts; then the clip follows on.
    size_t first = 0;
    while (first < frames.size() && frames[first] == 0.0f) ++first;
    ASSERT_GT(frames.size(), first + 2048) << "the device wrote too little";
    for (size_t i = 0; i < 2048; ++i)
        ASSERT_FLOAT_EQ(frames[first + i], clip->samples[size_t(skipped) + i]) << "frame " << i;
}

}  // namespace
}  // namespace tq
