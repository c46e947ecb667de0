// SDL2_mixer voices: clips are converted once to the device's format and cached;
// mute sets the channel to zero volume so unmuting is instant, even mid-clip.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"

namespace tq {

std::unique_ptr<AudioDevice> SdlAudio::open_or_silent() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log().line(std::string("audio: no sound device (") + SDL_GetError() +
                   "), playing silently");
        return std::make_unique<SilentAudio>();
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) {
        log().line(std::string("audio: cannot open the mixer (") + Mix_GetError() +
                   "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentAudio>();
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return std::unique_ptr<AudioDevice>(new SdlAudio(rate, format, channels));
}

SdlAudio::SdlAudio(int rate, unsigned format, int channels)
    : rate_(rate), format_(format), channels_(channels) {
    // Our voices are created on demand; start from none rather than the default eight.
    Mix_AllocateChannels(0);
}

SdlAudio::~SdlAudio() {
    // Halt before freeing: the mixer must not read a chunk that is gone.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : cache_) Mix_FreeChunk(c.chunk);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::create_voice() {
    const int voice = int(voices_.size());
    voices_.emplace_back();
    if (voice >= allocated_) allocated_ = Mix_AllocateChannels(voice + 1);
    apply_volume(voice);
    return voice;
}

SdlAudio::Voice* SdlAudio::find(int voice) {
    if (voice < 0 || voice >= int(voices_.size()) || voice >= allocated_) return nullptr;
    return &voices_[size_t(voice)];
}

void SdlAudio::apply_volume(int voice) {
    const Voice* v = find(voice);
    if (!v) return;
    Mix_Volume(voice, v->muted ? 0 : int(std::lround(v->volume * MIX_MAX_VOLUME)));
}

void SdlAudio::play(int voice, const std::shared_ptr<const AudioClip>& clip) {
    if (!find(voice) || !clip) return;
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return;
    // Playing on a busy channel cuts the old clip, as the interface asks.
    Mix_PlayChannel(voice, chunk, 0);
}

void SdlAudio::stop(int voice) {
    if (find(voice)) Mix_HaltChannel(voice);
}

bool SdlAudio::is_playing(int voice) {
    return find(voice) && Mix_Playing(voice) != 0;
}

void SdlAudio::set_mute(int voice, bool mute) {
    if (Voice* v = find(voice)) {
        v->muted = mute;
        apply_volume(voice);
    }
}

void SdlAudio::set_volume(int voice, float volume) {
    if (Voice* v = find(voice)) {
        v->volume = std::clamp(volume, 0.0f, 1.0f);
        apply_volume(voice);
    }
}

void SdlAudio::set_priority(int voice, int priority) {
    if (Voice* v = find(voice)) v->priority = priority;
}

void SdlAudio::reset() {
    Mix_HaltChannel(-1);
    voices_.clear();
}

Mix_Chunk* SdlAudio::chunk_for(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = cache_.find(clip.get()); it != cache_.end()) return it->second.chunk;
    if (clip->samples.empty() || clip->rate <= 0) return nullptr;

    Converted c;
    c.clip = clip;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 1, clip->rate, Uint16(format_), Uint8(channels_), rate_);
    if (!stream) {
        log().line("audio: cannot convert clip " + clip->name + " (" + SDL_GetError() + ")");
        // Remember the failure so a clip played every tap logs once, not every time.
        return cache_.emplace(clip.get(), std::move(c)).first->second.chunk;
    }
    const int in_bytes = int(clip->samples.size() * sizeof(float));
    if (SDL_AudioStreamPut(stream, clip->samples.data(), in_bytes) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        c.bytes.resize(size_t(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, c.bytes.data(), int(c.bytes.size()));
        c.bytes.resize(got > 0 ? size_t(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    if (!c.bytes.empty()) c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), Uint32(c.bytes.size()));
    if (!c.chunk) log().line("audio: cannot convert clip " + clip->name);
    // The vector's buffer does not move when the entry is moved into the map.
    return cache_.emplace(clip.get(), std::move(c)).first->second.chunk;
}

}  // namespace tq
