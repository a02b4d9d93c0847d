// The sounds and music made by delvora_soundgen, all synthesised from code.
#pragma once

#include "OggWriter.h"

#include <string>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;

struct SoundDef {
    std::string path;   // inside the data folder, lower case, '/' separated
    int channels = 1;
    int frames = 0;     // exact length of the decoded sound
    float quality = 0.4f;
    Pcm (*render)(const SoundDef&) = nullptr;
};

const std::vector<SoundDef>& Sounds();

}  // namespace soundgen
