// Writes the welcome chime the installer menu plays: three rising bell notes, about one and a
// half seconds of 16-bit mono PCM in a WAV file. The sound is made from numbers alone, so the
// build needs no recording and the file is the same on every machine.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr double kLengthSeconds = 1.6;
constexpr double kPeak = 0.8; // of full scale, so the chime never clips

struct Note
{
    double start;     // seconds
    double frequency; // hertz
    double loudness;
};

// A bell: a fundamental with a few weaker, slightly inharmonic overtones that die away faster.
double bell(double t, double frequency)
{
    struct Partial
    {
        double ratio;
        double level;
        double decay;
    };
    constexpr Partial partials[] = {{1.0, 1.0, 3.0},
                                    {2.01, 0.35, 5.0},
                                    {3.02, 0.12, 8.0},
                                    {4.2, 0.05, 11.0}};
    const double attack = std::min(1.0, t / 0.004); // a soft strike, no click
    double value = 0.0;
    for (const Partial& partial : partials)
        value += partial.level * std::exp(-partial.decay * t)
                 * std::sin(2.0 * std::numbers::pi * frequency * partial.ratio * t);
    return attack * value;
}

std::vector<double> render()
{
    constexpr Note notes[] = {{0.00, 783.99, 0.8}, {0.16, 1046.50, 0.9}, {0.32, 1318.51, 1.0}};
    const auto count = static_cast<std::size_t>(kLengthSeconds * kSampleRate);
    std::vector<double> samples(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        for (const Note& note : notes)
            if (t >= note.start)
                samples[i] += note.loudness * bell(t - note.start, note.frequency);
    }
    // The last 60 ms fade to silence, so playback ends without a click.
    const auto fade = static_cast<std::size_t>(0.06 * kSampleRate);
    for (std::size_t i = 0; i < fade; ++i)
        samples[count - 1 - i] *= double(i) / double(fade);
    double loudest = 0.0;
    for (const double sample : samples)
        loudest = std::max(loudest, std::abs(sample));
    for (double& sample : samples)
        sample *= kPeak / loudest;
    return samples;
}

void put16(std::string& out, std::uint16_t value)
{
    out += char(value & 0xff);
    out += char(value >> 8);
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, std::uint16_t(value & 0xffff));
    put16(out, std::uint16_t(value >> 16));
}

std::string wav(const std::vector<double>& samples)
{
    constexpr std::uint16_t channels = 1;
    constexpr std::uint16_t bitsPerSample = 16;
    constexpr std::uint16_t blockAlign = channels * bitsPerSample / 8;
    const auto dataBytes = std::uint32_t(samples.size() * blockAlign);

    std::string out;
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, channels);
    put32(out, kSampleRate);
    put32(out, kSampleRate * blockAlign);
    put16(out, blockAlign);
    put16(out, bitsPerSample);
    out += "data";
    put32(out, dataBytes);
    for (const double sample : samples)
        put16(out, std::uint16_t(std::int16_t(std::lround(sample * 32767.0))));
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makechime OUTPUT.wav\n");
        return 2;
    }
    const std::string bytes = wav(render());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "makechime: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
