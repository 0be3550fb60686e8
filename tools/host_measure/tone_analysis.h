// Measuring a recorded tone sequence against the tones that were asked for:
// where every edge of the square waves lies, each tone's frequency and
// length, and the length of the whole sequence.  Used on the sound captured
// from the audio device (tools/measure_host.sh) and on the synthesizer's own
// output in the tests.
#pragma once

#include <cstddef>
#include <vector>

#include "hosts/common/synth.h"

// One edge of a square wave: where it lies (in samples, with fractions) and
// how far the level moves.
struct WaveEdge {
    double position;
    double height;
};

// The edges of a recording: every run of changing samples is one edge, placed
// at the centre of its change (exact for the synthesizer's band-limited
// steps).  Changes of at most `threshold` count as none.  Edges closer than
// about three samples (tones above a sixth of the sample rate) run together.
std::vector<WaveEdge> FindEdges(const float* samples, size_t count, double threshold);

struct ToneMeasure {
    int frequency = 0;             // asked for, Hz
    double samples = 0;            // asked-for length in samples
    double measuredFrequency = 0;  // from the tone's inner edges; 0 with fewer than two
    double measuredSamples = -1;   // from its first edge to the next tone's; -1 when unknown
    double worstEdgeError = -1;    // samples; -1 when the tone has no edge to measure
    int edges = 0;
};

struct SequenceMeasure {
    bool found = false;  // the recording holds the sequence's edges
    double onset = 0;    // sample where the first tone starts
    double length = 0;   // first edge to last edge, in samples
    double expectedLength = 0;
    int missingEdges = 0;  // asked-for edges with no recorded edge within 8 samples
    int extraEdges = 0;    // recorded edges that belong to no asked-for one
    std::vector<ToneMeasure> tones;
};

// Finds `tones` (back to back, in order) in a recording at `rate` and
// measures them.  The recording may start with silence.
SequenceMeasure MeasureToneSequence(const float* samples, size_t count, double rate,
                                    const std::vector<SpeakerTone>& tones);

// The title sweep: 50 to 500 Hz and back down in steps of 5 Hz, 0.1 tick each.
std::vector<SpeakerTone> TitleSweep();
