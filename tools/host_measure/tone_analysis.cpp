#include "tools/host_measure/tone_analysis.h"

#include <algorithm>
#include <cmath>

namespace {

// How far (samples) a recorded edge may lie from its place and still count as
// that edge; the program's tones have their edges much further apart.
constexpr double PairingReach = 8;

}  // namespace

std::vector<WaveEdge> FindEdges(const float* samples, size_t count, double threshold) {
    std::vector<WaveEdge> edges;
    size_t n = 1;
    while (n < count) {
        if (std::abs(static_cast<double>(samples[n]) - samples[n - 1]) <= threshold) {
            ++n;
            continue;
        }
        // The differences of one band-limited step have their centroid exactly
        // at the step: sum (n - 1/2) * d[n] / sum d[n].
        double sum = 0, moment = 0;
        for (; n < count; ++n) {
            const double d = static_cast<double>(samples[n]) - samples[n - 1];
            if (std::abs(d) <= threshold) break;
            sum += d;
            moment += (static_cast<double>(n) - 0.5) * d;
        }
        if (std::abs(sum) > threshold) edges.push_back(WaveEdge{moment / sum, sum});
    }
    return edges;
}

std::vector<SpeakerTone> TitleSweep() {
    std::vector<SpeakerTone> tones;
    // The program asks for 0.1 tick as a single-precision number.
    const double length = static_cast<double>(0.1f);
    double start = 0;
    auto add = [&](int frequency) {
        tones.push_back(SpeakerTone{start, frequency, length});
        start += length;
    };
    for (int f = 50; f <= 500; f += 5) add(f);
    for (int f = 500; f >= 50; f -= 5) add(f);
    return tones;
}

SequenceMeasure MeasureToneSequence(const float* samples, size_t count, double rate,
                                    const std::vector<SpeakerTone>& tones) {
    SequenceMeasure m;
    if (tones.empty()) return m;
    const double threshold = SpeakerLevel * 1e-3;

    // The ideal recording: the same tones from the synthesizer, starting a few
    // samples in so that the first edge is whole.
    constexpr int Lead = 4;
    const double origin = tones.front().start;
    std::vector<SpeakerTone> shifted = tones;
    for (SpeakerTone& t : shifted) t.start -= origin;
    const double end = TicksToSamples(shifted.back().start + shifted.back().duration, rate);
    const int idealCount = static_cast<int>(std::ceil(end)) + 2 * Lead;
    std::vector<float> ideal(static_cast<size_t>(idealCount));
    RenderTones(shifted, rate, -Lead, ideal.data(), idealCount);
    std::vector<WaveEdge> wanted = FindEdges(ideal.data(), ideal.size(), threshold);
    for (WaveEdge& e : wanted) e.position -= Lead;  // now relative to the first tone's start

    const std::vector<WaveEdge> got = FindEdges(samples, count, threshold);
    if (wanted.empty() || got.empty()) return m;
    m.found = true;
    // The first recorded edge is the first tone's start.
    const double offset = got.front().position - wanted.front().position;
    m.onset = offset;
    m.expectedLength = wanted.back().position - wanted.front().position;

    // Pair every wanted edge with the recorded edge of its kind nearest to
    // its place.
    std::vector<double> error(wanted.size(), NAN);
    std::vector<double> place(wanted.size(), NAN);
    std::vector<bool> used(got.size(), false);
    size_t g = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const double at = wanted[i].position + offset;
        while (g < got.size() && got[g].position < at - PairingReach) ++g;
        size_t best = got.size();
        for (size_t k = g; k < got.size() && got[k].position <= at + PairingReach; ++k) {
            // Same direction and about the same size: a step from high to
            // low is not the same as a step from high to silence.
            if (used[k] ||
                std::abs(got[k].height - wanted[i].height) > std::abs(wanted[i].height) / 4)
                continue;
            if (best == got.size() ||
                std::abs(got[k].position - at) < std::abs(got[best].position - at))
                best = k;
        }
        if (best == got.size()) {
            ++m.missingEdges;
            continue;
        }
        used[best] = true;
        place[i] = got[best].position - offset;
        error[i] = place[i] - wanted[i].position;
    }
    for (size_t k = 0; k < got.size(); ++k) {
        // Edges of the sequence only: those after it (other sounds) are not counted.
        const double relative = got[k].position - offset;
        if (!used[k] && relative >= -PairingReach && relative <= m.expectedLength + PairingReach)
            ++m.extraEdges;
    }
    // From the first paired edge to the last.
    double firstPlace = NAN, lastPlace = NAN;
    for (double p : place) {
        if (std::isnan(p)) continue;
        if (std::isnan(firstPlace)) firstPlace = p;
        lastPlace = p;
    }
    m.length = std::isnan(firstPlace) ? 0 : lastPlace - firstPlace;

    // Each tone's edges: from its start (an edge there belongs to it) to its end.
    std::vector<size_t> firstEdge(tones.size(), wanted.size());
    size_t i = 0;
    for (size_t t = 0; t < tones.size(); ++t) {
        const double s = TicksToSamples(shifted[t].start, rate);
        const double e = TicksToSamples(shifted[t].start + shifted[t].duration, rate);
        const bool last = t + 1 == tones.size();
        ToneMeasure tm;
        tm.frequency = tones[t].frequency;
        tm.samples = e - s;
        std::vector<double> inner;
        while (i < wanted.size() && (wanted[i].position < e - 0.01 || last)) {
            if (wanted[i].position < s - 0.01) {
                ++i;
                continue;
            }
            if (firstEdge[t] == wanted.size()) firstEdge[t] = i;
            ++tm.edges;
            if (!std::isnan(error[i])) {
                tm.worstEdgeError = std::max(tm.worstEdgeError, std::abs(error[i]));
                const bool innerEdge =
                    wanted[i].position > s + 0.01 && wanted[i].position < e - 0.01;
                if (innerEdge) inner.push_back(place[i]);
            }
            ++i;
        }
        if (inner.size() >= 2) {
            const double halfPeriod =
                (inner.back() - inner.front()) / static_cast<double>(inner.size() - 1);
            tm.measuredFrequency = rate / (2 * halfPeriod);
        }
        m.tones.push_back(tm);
    }
    // A tone's length from where its first edge and the next tone's first
    // edge were recorded, against where they were asked for.
    for (size_t t = 0; t + 1 < tones.size(); ++t) {
        const size_t a = firstEdge[t], b = firstEdge[t + 1];
        if (a == wanted.size() || b == wanted.size() || std::isnan(error[a]) ||
            std::isnan(error[b]))
            continue;
        m.tones[t].measuredSamples = m.tones[t].samples + (error[b] - error[a]);
    }
    return m;
}
