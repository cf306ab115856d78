/*
 * Decodes a song into 16-bit samples and passes them through a small set of OpenAL buffers on the
 * caller's source. Starting rewinds the decoder and queues the first buffers; after that refill()
 * must be called regularly, because it alone takes back played buffers and queues them again. Once
 * atEnd_ is set no further buffer is queued, and the song counts as finished when the source has
 * played out the rest. A zero source_ means stopped, and then refilling and stopping do nothing.
 */
#include "platform/desktop/music_stream.h"

#include <AL/al.h>

#include <algorithm>

// The decoder's implementation lives in this file only.
#include <stb/stb_vorbis.h>

std::unique_ptr<MusicStream> MusicStream::open(const std::string& path) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return nullptr;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.sample_rate == 0) {
        stb_vorbis_close(v);
        return nullptr;
    }
    // Only mono and stereo formats are used for upload, so a file with 6 channels is decoded as 2.
    return std::unique_ptr<MusicStream>(
        new MusicStream(v, std::min(info.channels, 2), int(info.sample_rate)));
}

MusicStream::MusicStream(stb_vorbis* v, int channels, int rate)
    : vorbis_(v), channels_(channels), rate_(rate),
      scratch_(std::size_t(kFramesPerBuffer) * std::size_t(channels)) {
    alGenBuffers(kBuffers, buffers_);
}

MusicStream::~MusicStream() {
    // The buffers must come off the source first: OpenAL refuses to delete a buffer that is still
    // attached.
    stop();
    alDeleteBuffers(kBuffers, buffers_);
    stb_vorbis_close(vorbis_);
}

bool MusicStream::fill(unsigned buffer) {
    int want = int(scratch_.size());
    int got = 0; // shorts
    while (got < want) {
        int frames =
            stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, scratch_.data() + got, want - got);
        if (frames > 0) {
            // The decoder takes the room left in shorts but returns frames per channel: 1000
            // stereo frames advance got by 2000.
            got += frames * channels_;
            continue;
        }
        // The end of the song: a looping one goes on from its start in the same buffer.
        if (!loop_ || atEnd_) {
            // Samples already decoded are still uploaded, so the song's last, partly filled buffer
            // is played.
            atEnd_ = true;
            break;
        }
        stb_vorbis_seek_start(vorbis_);
        // A song too short to give any samples would spin here; one empty pass is enough.
        int probe =
            stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, scratch_.data() + got, want - got);
        if (probe <= 0) {
            atEnd_ = true;
            break;
        }
        got += probe * channels_;
    }
    if (got == 0) return false;
    ALenum format = channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL copies the samples, so scratch_ is free for the next buffer.
    alBufferData(buffer, format, scratch_.data(), ALsizei(got * ALsizei(sizeof(short))), rate_);
    return true;
}

void MusicStream::start(unsigned source, bool loop) {
    source_ = source;
    loop_ = loop;
    atEnd_ = false;
    stb_vorbis_seek_start(vorbis_);
    alSourcei(source_, AL_BUFFER, 0);
    alSourcei(source_, AL_LOOPING, AL_FALSE); // the stream loops, not the source
    for (unsigned b : buffers_) {
        if (!fill(b)) break;
        alSourceQueueBuffers(source_, 1, &b);
    }
    alSourcePlay(source_);
}

void MusicStream::refill() {
    if (!source_) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        if (!atEnd_ && fill(b)) alSourceQueueBuffers(source_, 1, &b);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    // A source that runs dry stops by itself and stays stopped when buffers are added. A paused
    // one is left paused, and an empty queue means there is nothing to restart.
    if (state != AL_PLAYING && state != AL_PAUSED && queued > 0) alSourcePlay(source_);
}

void MusicStream::stop() {
    if (!source_) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0); // unqueues everything
    source_ = 0;
}

bool MusicStream::finished() const {
    if (!source_) return true;
    // A source stopped by an underrun is not finished while the decoder still has samples.
    if (!atEnd_) return false;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}
