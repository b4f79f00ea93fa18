/*
 * Turns Ogg Vorbis bytes into audio clips with stb_vorbis. LoadVorbisFile reads a file and passes
 * its bytes to DecodeVorbis, which checks channels, rate and length. Long clips then keep the
 * encoded bytes and receive OpenVorbisStream as the way to make a decoder for them, while the
 * others are decoded into memory at once. Both routes open the bytes through Open, and the buffer
 * must stay alive as long as the decoder that reads from it.
 */
#include "engine/audio/VorbisDecoder.h"

#include <climits>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Rates outside this range are refused before the rate is used as a divisor or cast to int, so a
// zero or huge header value gets no further.
constexpr unsigned kMinRate = 1000, kMaxRate = 384000;  // Hz

struct Closer {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using Handle = std::unique_ptr<stb_vorbis, Closer>;

Handle Open(const std::vector<uint8_t>& bytes, int* error) {
    *error = 0;
    // stb_vorbis takes the length as an int, so a buffer above INT_MAX would not survive the cast
    // below.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        *error = VORBIS_unexpected_eof;
        return nullptr;
    }
    return Handle(stb_vorbis_open_memory(bytes.data(), int(bytes.size()), error, nullptr));
}

std::string Describe(int error) {
    switch (error) {
        case VORBIS_unexpected_eof: return "the file ends early";
        case VORBIS_missing_capture_pattern: return "not an Ogg file";
        case VORBIS_invalid_first_page:
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream: return "not a Vorbis stream";
        case VORBIS_outofmem: return "out of memory";
        default: return "undecodable Vorbis data (stb_vorbis error " + std::to_string(error) + ")";
    }
}

// Decodes in order, from the encoded bytes the clip holds (the clip outlives its voices' cursors).
class VorbisStream final : public ClipStream {
public:
    VorbisStream(Handle h, int channels) : h_(std::move(h)), channels_(channels) {}
    size_t Read(int16_t* out, size_t frames) override {
        // The call below takes its size as an int count of shorts. Capping at INT_MAX / 2 frames
        // keeps the product in range for two channels, the most DecodeVorbis accepts; a larger
        // request just gets a shorter read.
        if (frames > size_t(INT_MAX / 2)) frames = size_t(INT_MAX / 2);
        // The size passed counts shorts across both channels, but the result counts frames: 512
        // stereo frames are asked for as 1024 and come back as at most 512.
        int n = stb_vorbis_get_samples_short_interleaved(h_.get(), channels_, out, int(frames) * channels_);
        return n > 0 ? size_t(n) : 0;
    }
    bool Seek(size_t frame) override {
        // stb_vorbis_seek takes an unsigned position, so a frame beyond UINT_MAX fails here
        // instead of wrapping to an earlier one.
        return frame == 0 ? stb_vorbis_seek_start(h_.get()) != 0
                          : frame <= UINT_MAX && stb_vorbis_seek(h_.get(), unsigned(frame)) != 0;
    }

private:
    Handle h_;
    int channels_;
};

std::unique_ptr<ClipStream> OpenVorbisStream(const std::vector<uint8_t>& encoded) {
    int error = 0;
    Handle h = Open(encoded, &error);
    if (!h) return nullptr;
    int channels = stb_vorbis_get_info(h.get()).channels;
    return std::make_unique<VorbisStream>(std::move(h), channels);
}

}  // namespace

// Takes the bytes by value so that a streamed clip can take them over without a copy. Each early
// return before a clip is made leaves clip null and sets error.
VorbisDecodeResult DecodeVorbis(std::vector<uint8_t> bytes, const std::string& name, bool stream) {
    VorbisDecodeResult r;
    int error = 0;
    Handle h = Open(bytes, &error);
    if (!h) {
        r.error = Describe(error);
        return r;
    }
    stb_vorbis_info info = stb_vorbis_get_info(h.get());
    if (info.channels != 1 && info.channels != 2) {
        r.error = "unsupported channel count " + std::to_string(info.channels) + " (1 or 2)";
        return r;
    }
    if (info.sample_rate < kMinRate || info.sample_rate > kMaxRate) {
        r.error = "unsupported sample rate " + std::to_string(info.sample_rate) + " Hz";
        return r;
    }
    const size_t frames = stb_vorbis_stream_length_in_samples(h.get());
    if (frames == 0) {
        r.error = "no samples";
        return r;
    }
    // Dividing as double keeps fractions of a second: at 44100 Hz the limit of 8 s is reached at
    // exactly 352800 frames.
    if (stream && double(frames) / info.sample_rate >= kStreamClipsFromSeconds) {
        // The bytes move into the clip while h still refers to them, so h must not decode after
        // this point.
        r.clip = AudioClip::Streamed(name, info.channels, int(info.sample_rate), frames, std::move(bytes), &OpenVorbisStream);
        return r;
    }
    // The length in the last page may overstate what decodes: keep what actually came out.
    std::vector<int16_t> samples(frames * size_t(info.channels));
    size_t got = 0;
    while (got < frames) {
        // Works in blocks of at most 65536 frames, which keeps the int size small: 100000 frames
        // are requested as 65536 and then 34464. The write position is in shorts, hence got times
        // the channel count.
        int n = stb_vorbis_get_samples_short_interleaved(h.get(), info.channels, samples.data() + got * info.channels,
                                                         int(std::min<size_t>(frames - got, 1 << 16)) * info.channels);
        if (n <= 0) break;
        got += size_t(n);
    }
    if (got == 0) {
        r.error = "no samples decoded";
        return r;
    }
    samples.resize(got * size_t(info.channels));
    r.clip = AudioClip::FromSamples(name, info.channels, int(info.sample_rate), std::move(samples));
    return r;
}

std::shared_ptr<AudioClip> LoadVorbisFile(const std::filesystem::path& file, const std::string& name) {
    std::string error;
    std::vector<uint8_t> bytes;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
    } else {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) error = "cannot read the file";
    }
    if (error.empty()) {
        VorbisDecodeResult r = DecodeVorbis(std::move(bytes), name);
        if (r.clip) return r.clip;
        error = r.error;
    }
    Log::Warning("Audio: " + file.string() + " is not a usable Ogg Vorbis file (" + error + "); it plays as silence");
    return AudioClip::FromSamples(name, 1, 44100, {});
}

}  // namespace engine
