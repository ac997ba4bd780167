// Writes the scoreboard's two sounds as 16-bit mono PCM wave files, the same bytes on
// every run: TimeWarning.wav, a short soft tone, and TimeEnd.wav, a falling two-tone
// signal that cannot be mistaken for the warning.
//
//     quma-wavgen <folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

struct Tone {
    double hertz;
    double seconds;
    double volume; // 0..1
};

// Each tone fades in and out over 10 ms, so it starts and stops without a click.
std::vector<int16_t> render(const std::vector<Tone>& tones)
{
    std::vector<int16_t> samples;
    for (const Tone& t : tones) {
        const int n = int(t.seconds * Rate);
        const int fade = Rate / 100;
        for (int i = 0; i < n; ++i) {
            double envelope = 1.0;
            if (i < fade)
                envelope = double(i) / fade;
            else if (n - i < fade)
                envelope = double(n - i) / fade;
            const double v = t.hertz > 0 ? std::sin(2 * Pi * t.hertz * i / Rate) : 0.0;
            samples.push_back(int16_t(std::lround(v * envelope * t.volume * 32767)));
        }
    }
    return samples;
}

void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

bool write(const std::string& path, const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, Rate);
    put32(out, Rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quma-wavgen <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = write(folder + "/TimeWarning.wav", render({{880, 0.12, 0.35}}))
                    && write(folder + "/TimeEnd.wav", render({{784, 0.25, 0.7}, {0, 0.05, 0}, {523, 0.45, 0.7}}));
    if (!ok) {
        std::fprintf(stderr, "quma-wavgen: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
