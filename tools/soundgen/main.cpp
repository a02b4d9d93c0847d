// delvora_soundgen: makes the game's generated sound samples and music.
//
//   delvora_soundgen --out <data folder>
//
// Every sound is synthesised from code and encoded as Ogg Vorbis with a
// fixed stream serial number, so the output is the same on every run.
#include "SoundSet.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "--out") {
        std::fprintf(stderr, "usage: delvora_soundgen --out <data folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[2];
    for (const soundgen::SoundDef& def : soundgen::Sounds()) {
        const std::filesystem::path path = out / def.path;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            std::fprintf(stderr, "delvora_soundgen: cannot create %s\n",
                         path.parent_path().c_str());
            return 1;
        }
        soundgen::Pcm pcm = def.render(def);
        // Serial numbers only have to differ between streams that might be
        // chained; a hash of the name keeps them stable.
        uint32_t serial = 2166136261u;
        for (char c : def.path)
            serial = (serial ^ uint8_t(c)) * 16777619u;
        std::string error;
        const std::string title = path.stem().string();
        if (!soundgen::WriteOggVorbis(path.string(), pcm, def.quality, int(serial & 0x7FFFFFFF),
                                      title, error)) {
            std::fprintf(stderr, "delvora_soundgen: %s: %s\n", def.path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
