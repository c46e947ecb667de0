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

namespace tq {
namespace {

// Which drivers SDL is sent to: its own order (null) whenever a sound server
// may be there, the sound card straight away when none can be.
TEST(AudioDrivers, TheSoundCardStraightAwayOnlyWhenNoSoundServerCanAnswer) {
    struct Case {
        const char* what;
        const char* asked;
        const char* pulse_server;
        const char* runtime_dir;
        std::vector<std::string> sockets;
        const char* want;  // null: SDL's own order
    };
    const Case cases[] = {
        {"no server's socket", nullptr, nullptr, "/run/user/1000", {}, "alsa,jack,oss"},
        {"an empty PULSE_SERVER is none", nullptr, "", "/run/user/1000", {}, "alsa,jack,oss"},
        {"PulseAudio's socket",
         nullptr,
         nullptr,
         "/run/user/1000",
         {"/run/user/1000/pulse/native"},
         nullptr},
        {"PipeWire's socket",
         nullptr,
         nullptr,
         "/run/user/1000",
         {"/run/user/1000/pipewire-0"},
         nullptr},
        {"a socket in another runtime folder",
         nullptr,
         nullptr,
         "/run/user/1000",
         {"/run/user/1001/pulse/native"},
         "alsa,jack,oss"},
        {"a server named", nullptr, "tcp:speakers.local", "/run/user/1000", {}, nullptr},
        {"the player's own drivers", "pulseaudio", nullptr, "/run/user/1000", {}, nullptr},
        {"no runtime folder to look in", nullptr, nullptr, nullptr, {}, nullptr},
        {"an empty runtime folder's name", nullptr, nullptr, "", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* got = audio_drivers_to_try(c.asked, c.pulse_server, c.runtime_dir,
                                               [&](const std::string& path) {
                                                   for (const std::string& s : c.sockets)
                                                       if (s == path) return true;
                                                   return false;
                                               });
        if (c.want) {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, c.want);
        } else {
            EXPECT_EQ(got, nullptr) << got;
        }
    }
}

}  // namespace
}  // namespace tq
