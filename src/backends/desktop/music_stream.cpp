/*
 * Keeps an OpenAL source fed with a song through a small set of buffers. `open` wraps the Vorbis
 * decoder in a source that the decoding thread reads, while `start`, `refill` and `stop` run on
 * the caller's thread. A buffer is either in `free_` or on the source's queue, and `refill` moves
 * it from one to the other and back. It has to be called regularly, since it also starts the
 * source.
 */
#include "backends/desktop/music_stream.h"

#include <AL/al.h>

#include <algorithm>

// The decoder's implementation lives in this file only.
#include <stb/stb_vorbis.h>

namespace {

class VorbisSource : public DecodeAhead::Source {
  public:
    VorbisSource(stb_vorbis* v, int channels) : vorbis_(v), channels_(channels) {}
    ~VorbisSource() override { stb_vorbis_close(vorbis_); }
    int read(short* out, int count) override {
        // The decoder takes the room in `out` as shorts but returns frames, so 32768 stereo frames
        // are reported as 65536 samples.
        int frames = stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, out, count);
        return frames > 0 ? frames * channels_ : 0;
    }
    void rewind() override { stb_vorbis_seek_start(vorbis_); }

  private:
    stb_vorbis* vorbis_;
    int channels_;
};

// Chunks decoded ahead beyond those queued on the source.
constexpr int kChunksAhead = 2;

} // namespace

std::unique_ptr<MusicStream> MusicStream::open(const std::string& path) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return nullptr;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.sample_rate == 0) {
        stb_vorbis_close(v);
        return nullptr;
    }
    // Only mono and stereo buffer formats are used below, so a song with more channels is asked of
    // the decoder as two.
    const int channels = std::min(info.channels, 2);
    return std::unique_ptr<MusicStream>(
        new MusicStream(std::make_unique<VorbisSource>(v, channels), channels, int(info.sample_rate)));
}

MusicStream::MusicStream(std::unique_ptr<DecodeAhead::Source> decoder, int channels, int rate)
    : channels_(channels), rate_(rate),
      ahead_(std::move(decoder), kFramesPerBuffer * channels, kChunksAhead) {
    alGenBuffers(kBuffers, buffers_);
}

MusicStream::~MusicStream() {
    // OpenAL refuses to delete buffers that are still queued on a source.
    stop();
    alDeleteBuffers(kBuffers, buffers_);
}

void MusicStream::queueDecoded() {
    while (!free_.empty() && !atEnd_) {
        // Takes the chunk before a buffer leaves `free_`: on NotYet nothing is lost and the next
        // refill tries again.
        DecodeAhead::Take t = ahead_.take(chunk_);
        if (t == DecodeAhead::Take::End) atEnd_ = true;
        if (t != DecodeAhead::Take::Chunk) break;
        ALuint b = free_.back();
        free_.pop_back();
        ALenum format = channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(b, format, chunk_.data(), ALsizei(chunk_.size() * sizeof(short)), rate_);
        alSourceQueueBuffers(source_, 1, &b);
    }
}

void MusicStream::start(unsigned source, bool loop) {
    stop();
    source_ = source;
    atEnd_ = false;
    ahead_.restart(loop);
    // The source may still hold an effect's buffer, and OpenAL queues nothing on such a source.
    alSourcei(source_, AL_BUFFER, 0);
    alSourcei(source_, AL_LOOPING, AL_FALSE); // the stream loops, not the source
    refill();
}

void MusicStream::refill() {
    if (!source_) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        free_.push_back(b);
    }
    queueDecoded();
    ALint state = 0, queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    // Covers the first start as well as an underrun; a paused source is left paused.
    if (state != AL_PLAYING && state != AL_PAUSED && queued > 0) alSourcePlay(source_);
}

void MusicStream::stop() {
    // Done even without a source: the constructor leaves `free_` empty, and the first `start`
    // fills it here.
    free_.assign(std::begin(buffers_), std::end(buffers_));
    if (!source_) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0); // unqueues everything
    ahead_.halt();
    source_ = 0;
}

bool MusicStream::finished() const {
    if (!source_) return true;
    // Before the decoder's end a stopped source only means an underrun, not a finished song.
    if (!atEnd_) return false;
    ALint state = 0, queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    return state == AL_STOPPED || queued == 0;
}
