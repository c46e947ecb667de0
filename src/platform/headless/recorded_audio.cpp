// Recorded audio: voices that are busy for exactly their clip's length on the
// headless clock, and a log of every play.
#include "platform/headless/recorded_audio.h"

#include <algorithm>

#include "engine/log.h"

namespace tq {

// Busy is worked out from this clock and each voice's end time, so moving the clock is enough to
// finish a clip.
void RecordedAudio::set_time(uint64_t frame, double seconds) {
    frame_ = frame;
    time_ = seconds;
}

// The returned handle is an index into voices_, counting from 0 again after reset.
int RecordedAudio::create_voice() {
    voices_.emplace_back();
    return int(voices_.size()) - 1;
}

// The pointer is into voices_, so it holds only until the next create_voice or reset.
RecordedAudio::Voice* RecordedAudio::find(int voice, const char* what) {
    if (voice >= 0 && voice < int(voices_.size())) return &voices_[size_t(voice)];
    // A game bug worth seeing in a test's log, not worth a crash.
    log().line(std::string("audio: ") + what + " on unknown voice " + std::to_string(voice));
    return nullptr;
}

const RecordedAudio::Voice* RecordedAudio::find(int voice) const {
    if (voice >= 0 && voice < int(voices_.size())) return &voices_[size_t(voice)];
    return nullptr;
}

void RecordedAudio::play(int voice, const std::shared_ptr<const AudioClip>& clip) {
    Voice* v = find(voice, "play");
    // The lookup comes first, so an unknown voice is logged even with a null clip. A null clip
    // leaves the voice as it was.
    if (!v || !clip) return;
    // Starting a clip cuts whatever the voice was playing.
    v->clip = clip;
    // A 1.5 second clip started at 2.0 ends at 3.5: busy at 3.4, idle at exactly 3.5.
    v->ends = time_ + clip->seconds();
    // Mute and volume are copied as they stand now; later changes do not alter the entry.
    Played p{clip->name, voice, frame_, time_, v->muted, v->volume};
    fresh_.push_back(p);
    all_.push_back(std::move(p));
}

void RecordedAudio::stop(int voice) {
    if (Voice* v = find(voice, "stop")) v->clip.reset();
}

bool RecordedAudio::is_playing(int voice) {
    const Voice* v = find(voice);
    return v && busy(*v);
}

void RecordedAudio::set_mute(int voice, bool mute) {
    if (Voice* v = find(voice, "set_mute")) v->muted = mute;
}

void RecordedAudio::set_volume(int voice, float volume) {
    if (Voice* v = find(voice, "set_volume")) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void RecordedAudio::set_priority(int voice, int priority) {
    if (Voice* v = find(voice, "set_priority")) v->priority = priority;
}

// Earlier handles become unknown until voices are created again; the clock and both play lists
// stay.
void RecordedAudio::reset() {
    voices_.clear();
}

std::vector<RecordedAudio::Played> RecordedAudio::take_played() {
    std::vector<Played> out;
    out.swap(fresh_);
    return out;
}

bool RecordedAudio::muted(int voice) const {
    const Voice* v = find(voice);
    return v && v->muted;
}

float RecordedAudio::volume(int voice) const {
    const Voice* v = find(voice);
    return v ? v->volume : 0.0f;
}

int RecordedAudio::priority(int voice) const {
    const Voice* v = find(voice);
    return v ? v->priority : 0;
}

std::string RecordedAudio::playing_clip(int voice) const {
    const Voice* v = find(voice);
    // A finished clip stays in the voice, so busy decides here, not the pointer alone.
    return v && busy(*v) ? v->clip->name : std::string();
}

}  // namespace tq
