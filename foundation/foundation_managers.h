#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/audio/audio_content.h"
#include "foundation/presentation/sprite_data_provider.h"

namespace corvane {

// Every content file the foundation's managers read, read and checked once per start.
struct FoundationContent {
  AudioContent audio;
  std::vector<SpriteData> sprites;
};

// Throws engine::ContentError naming the file and the field.
FoundationContent LoadFoundationContent(const std::string& assets_folder);

// The foundation's composition point: its managers of the first scene, in their creation order.
// The data folder comes first, since every store reads it; then input (buttons register with it
// when they wake), audio, the picture catalogue, the play counters, the day and version records
// and the frame rate.
void AddFoundationManagers(engine::Engine& engine, const FoundationContent& content);

}  // namespace corvane
