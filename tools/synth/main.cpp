// td-synth: writes the game's sounds as WAV files. Run by the build:
//   td-synth OUTDIR [NAME...]     (no names: every clip)
#include "Clips.h"
#include "Dsp.h"
#include "Wav.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Returns 2 for a missing output directory argument, 1 for a failure and 0 on success. Clips are
// made and written one at a time, and the first failure stops the run, leaving the files already
// written in place.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: td-synth OUTDIR [NAME...]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a directory that already
    // exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "td-synth: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) names.emplace_back(argv[i]);
    if (names.empty()) names = synth::clipNames();

    std::size_t bytes = 0;
    for (const std::string& name : names) {
        const synth::Clip clip = synth::makeClip(name);
        if (clip.samples.empty()) {
            std::fprintf(stderr, "td-synth: no clip named '%s'\n", name.c_str());
            return 1;
        }
        if (!synth::writeWav(dir / (name + ".wav"), clip.samples, synth::kRate)) return 1;
        // Matches encodeWav's output: a 44-byte header plus two bytes per sample.
        bytes += 44 + clip.samples.size() * 2;
    }
    std::printf("td-synth: %zu clips, %.0f KiB in %s\n", names.size(), static_cast<double>(bytes) / 1024.0,
                dir.string().c_str());
    return 0;
}
