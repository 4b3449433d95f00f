/*
 * Drives SDL_mixer while a recording sink, state_, keeps the engine's view of every channel. Calls
 * update state_ first or read the channel from it, then mirror the result onto a mixer voice if
 * the channel has one. Voices are handed out in CreateChannel when the device is open, so without
 * a device VoiceOf gives -1 and the mixer calls are skipped. Sounds are made on first use by
 * SoundFor and kept until the sink is destroyed, since the mixer reads their bytes while playing.
 */
#include "engine/sdl/mixer_audio_sink.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/sdl/clip_synth.h"

namespace engine::sdl {

struct MixerAudioSink::Sound {
  std::vector<Uint8> bytes;  // the chunk points into these
  Mix_Chunk* chunk = nullptr;
};

// A chunk from Mix_QuickLoad_RAW does not own its samples, so Mix_FreeChunk releases the chunk
// alone and the vector frees the bytes.
void MixerAudioSink::SoundDeleter::operator()(Sound* sound) const {
  if (sound->chunk != nullptr) Mix_FreeChunk(sound->chunk);
  delete sound;
}

MixerAudioSink::MixerAudioSink(bool open_device) {
  if (!open_device) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("No audio device (") + SDL_GetError() + "); sound is silent");
    return;
  }
  // Set before the device is opened, so the destructor shuts the subsystem down even when a later
  // step fails.
  audio_subsystem_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info(std::string("The audio device could not be opened (") + Mix_GetError() +
              "); sound is silent");
    return;
  }
  Uint16 format = 0;
  // The device may settle on another rate or channel count than requested; sounds are built to the
  // values read here.
  Mix_QuerySpec(&sample_rate_, &format, &output_channels_);
  if (format != AUDIO_S16SYS || output_channels_ < 1) {
    Log::Info("The audio device does not take 16-bit samples; sound is silent");
    Mix_CloseAudio();
    return;
  }
  device_open_ = true;
  Mix_AllocateChannels(kOneShotVoices);
}

MixerAudioSink::~MixerAudioSink() {
  // Order matters: voices stop before their sample memory goes, and chunks are freed before the
  // mixer closes.
  if (device_open_) Mix_HaltChannel(-1);
  sounds_.clear();
  if (device_open_) Mix_CloseAudio();
  if (audio_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioSink::SoundFor(const std::string& clip, bool looping) {
  // The prefix keeps the two variants of one clip apart, as a loop and a one-shot have different
  // samples.
  const std::string key = (looping ? "loop:" : "once:") + clip;
  auto found = sounds_.find(key);
  if (found == sounds_.end()) {
    const SynthesizedClip synthesized = SynthesizeClip(clip, looping, sample_rate_);
    std::unique_ptr<Sound, SoundDeleter> sound(new Sound);
    // Each mono sample is repeated for every output channel: 4410 samples on stereo take 4410 * 2
    // * 2 = 17640 bytes.
    sound->bytes.resize(synthesized.samples.size() * output_channels_ * sizeof(std::int16_t));
    auto* out = reinterpret_cast<std::int16_t*>(sound->bytes.data());
    for (const std::int16_t sample : synthesized.samples) {
      for (int c = 0; c < output_channels_; ++c) *out++ = sample;
    }
    sound->chunk = Mix_QuickLoad_RAW(sound->bytes.data(), static_cast<Uint32>(sound->bytes.size()));
    found = sounds_.emplace(key, std::move(sound)).first;
  }
  return found->second->chunk;
}

int MixerAudioSink::VoiceOf(int channel) const {
  const auto found = voices_.find(channel);
  return found == voices_.end() ? -1 : found->second;
}

void MixerAudioSink::ApplyVolume(int channel) {
  const int voice = VoiceOf(channel);
  const RecordingAudioSink::Channel* const c = state_.channel(channel);
  if (voice < 0 || c == nullptr) return;
  // Mute is applied here and leaves the stored volume alone, so unmuting brings it back. A volume
  // of 0.5 becomes 64 of 128.
  Mix_Volume(voice, c->mute ? 0 : static_cast<int>(std::lround(c->volume * MIX_MAX_VOLUME)));
}

int MixerAudioSink::CreateChannel() {
  const int channel = state_.CreateChannel();
  if (!device_open_) return channel;
  int voice;
  if (!free_voices_.empty()) {
    voice = free_voices_.back();
    free_voices_.pop_back();
  } else {
    // Channels keep the low mixer voices to themselves; one-shots take any of the rest.
    voice = reserved_voices_++;
    // Reserved voices are skipped when the mixer picks a free one. The first channel takes voice 0
    // and leaves 1 to 16 for one-shots.
    Mix_AllocateChannels(reserved_voices_ + kOneShotVoices);
    Mix_ReserveChannels(reserved_voices_);
  }
  // A newly reserved voice came from the one-shot range and may still be playing.
  Mix_HaltChannel(voice);
  voices_[channel] = voice;
  ApplyVolume(channel);
  return channel;
}

void MixerAudioSink::ReleaseChannel(int channel) {
  const int voice = VoiceOf(channel);
  if (voice >= 0) {
    Mix_HaltChannel(voice);
    // Released voices stay reserved and are reused, so the reserved range grows with the peak
    // number of channels.
    free_voices_.push_back(voice);
    voices_.erase(channel);
  }
  state_.ReleaseChannel(channel);
}

void MixerAudioSink::SetClip(int channel, const std::string& clip) {
  state_.SetClip(channel, clip);
}

void MixerAudioSink::SetVolume(int channel, float volume) {
  state_.SetVolume(channel, volume);
  ApplyVolume(channel);
}

void MixerAudioSink::SetLoop(int channel, bool loop) {
  state_.SetLoop(channel, loop);
}

void MixerAudioSink::SetMute(int channel, bool mute) {
  state_.SetMute(channel, mute);
  ApplyVolume(channel);
}

void MixerAudioSink::Play(int channel) {
  const RecordingAudioSink::Channel* const c = state_.channel(channel);
  if (c == nullptr) return;
  // The length follows from the name alone, so this needs neither a device nor samples.
  if (!c->clip.empty()) state_.SetClipLength(c->clip, SynthesizedLength(c->clip, false));
  state_.Play(channel);
  const int voice = VoiceOf(channel);
  if (voice < 0 || c->clip.empty()) return;
  Mix_HaltChannel(voice);
  Mix_PlayChannel(voice, SoundFor(c->clip, c->loop), c->loop ? -1 : 0);
  ApplyVolume(channel);
  // A voice starts unpaused, so one started during a global pause is held at once.
  if (state_.all_paused()) Mix_Pause(voice);
}

void MixerAudioSink::Stop(int channel) {
  state_.Stop(channel);
  const int voice = VoiceOf(channel);
  if (voice >= 0) Mix_HaltChannel(voice);
}

void MixerAudioSink::Pause(int channel) {
  state_.Pause(channel);
  const int voice = VoiceOf(channel);
  if (voice >= 0) Mix_Pause(voice);
}

void MixerAudioSink::Resume(int channel) {
  state_.Resume(channel);
  const int voice = VoiceOf(channel);
  // During a global pause only the recorded state changes; PauseAll(false) later resumes the
  // voice.
  if (voice >= 0 && !state_.all_paused()) Mix_Resume(voice);
}

void MixerAudioSink::PlayOneShot(int channel, const std::string& clip, float volume_scale) {
  state_.PlayOneShot(channel, clip, volume_scale);
  const RecordingAudioSink::Channel* const c = state_.channel(channel);
  if (!device_open_ || clip.empty() || c == nullptr || c->mute || state_.all_paused()) return;
  // With every one-shot voice busy the sound is dropped, as a busy mixer would.
  const int voice = Mix_PlayChannel(-1, SoundFor(clip, false), 0);
  if (voice >= 0) {
    // Set after the start because the voice still has the volume of its previous sound. It is
    // fixed from here on, as ApplyVolume touches a channel's own voice only.
    Mix_Volume(voice, static_cast<int>(std::lround(
                          std::clamp(c->volume * volume_scale, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }
}

bool MixerAudioSink::IsPlaying(int channel) const {
  return state_.IsPlaying(channel);
}

void MixerAudioSink::PauseAll(bool paused) {
  state_.PauseAll(paused);
  if (!device_open_) return;
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  Mix_Resume(-1);
  // Channels paused on their own stay paused.
  for (const auto& [channel, voice] : voices_) {
    const RecordingAudioSink::Channel* const c = state_.channel(channel);
    if (c != nullptr && c->paused) Mix_Pause(voice);
  }
}

void MixerAudioSink::Advance(double seconds) {
  state_.Advance(seconds);
  // Only the channels' state is wanted from the recorder, not its history.
  state_.ClearRecords();
}

}  // namespace engine::sdl
