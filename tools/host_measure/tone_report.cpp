// zymolt-tone-report: measures the title sweep in a recording of the sound
// (raw mono samples, as SDL's disk audio driver writes them) against the
// tones the program asks for.
//
//   zymolt-tone-report FILE RATE [f32|s16]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/host_measure/tone_analysis.h"

// Reads a raw mono recording, either as 32-bit floats or, with "s16", as 16-bit integers scaled to
// about -1..1, and measures the title sweep in it with MeasureToneSequence. It prints one row per
// tone and then a summary of the worst errors. Exit status is 2 for bad usage or an unreadable
// file, 1 when no sweep edges are found, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zymolt-tone-report FILE RATE [f32|s16]\n");
        return 2;
    }
    const double rate = std::atof(argv[2]);
    const bool s16 = argc > 3 && std::strcmp(argv[3], "s16") == 0;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // Reading up to the end of the file sets eof, which counts as success; a file that could not
    // be opened fails without eof.
    if (!in && !in.eof()) {
        std::fprintf(stderr, "zymolt-tone-report: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<float> samples;
    if (s16) {
        // An odd last byte is dropped. Bytes are taken in the machine's own order, so -32768
        // becomes -1.0.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            int16_t v;
            std::memcpy(&v, &bytes[i], 2);
            samples.push_back(static_cast<float>(v) / 32768.0f);
        }
    } else {
        // Bytes left over after whole floats are ignored: 10 bytes give 2 samples.
        samples.resize(bytes.size() / 4);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    }

    const std::vector<SpeakerTone> sweep = TitleSweep();
    const SequenceMeasure m = MeasureToneSequence(samples.data(), samples.size(), rate, sweep);
    if (!m.found) {
        std::printf("no tones found in %zu samples\n", samples.size());
        return 1;
    }
    std::printf("tone  Hz    measured Hz  samples  measured  worst edge error\n");
    double worst = 0, worstFrequency = 0, worstLength = 0;
    for (size_t t = 0; t < m.tones.size(); ++t) {
        const ToneMeasure& tm = m.tones[t];
        // A "-" stays in a column whose value is unknown: a frequency of 0, or a length or edge
        // error of -1.
        char freq[32] = "-", length[32] = "-", edge[32] = "-";
        if (tm.measuredFrequency > 0) {
            std::snprintf(freq, sizeof freq, "%.2f", tm.measuredFrequency);
            // The error is in percent of the asked-for frequency: 252.5 Hz measured for 250 Hz
            // asked gives 1.
            worstFrequency =
                std::max(worstFrequency, std::abs(tm.measuredFrequency / tm.frequency - 1) * 100);
        }
        if (tm.measuredSamples >= 0) {
            std::snprintf(length, sizeof length, "%.2f", tm.measuredSamples);
            worstLength = std::max(worstLength, std::abs(tm.measuredSamples - tm.samples));
        }
        if (tm.worstEdgeError >= 0) {
            std::snprintf(edge, sizeof edge, "%.3f", tm.worstEdgeError);
            worst = std::max(worst, tm.worstEdgeError);
        }
        std::printf("%4zu  %4d  %11s  %7.2f  %8s  %s\n", t + 1, tm.frequency, freq, tm.samples,
                    length, edge);
    }
    // Milliseconds come from samples over the rate: 4410 samples at 44100 give 100 ms.
    std::printf("sweep: starts at sample %.2f, lasts %.2f samples (%.2f ms), asked for %.2f\n",
                m.onset, m.length, m.length / rate * 1000, m.expectedLength);
    std::printf(
        "worst edge error %.3f samples; worst frequency error %.3f %%; worst length error "
        "%.3f samples; %d edges missing, %d extra\n",
        worst, worstFrequency, worstLength, m.missingEdges, m.extraEdges);
    return 0;
}
