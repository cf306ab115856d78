#pragma once
// A song streamed from an Ogg Vorbis file into an OpenAL source. The decoding runs ahead on a
// thread of its own (DecodeAhead); each step the game thread only hands the decoded chunks
// to the buffers the source has finished with. Stopping and the volume act at once.
#include "backends/desktop/decode_ahead.h"

#include <memory>
#include <string>
#include <vector>

class MusicStream {
  public:
    // Null when the file cannot be opened or is not Vorbis.
    static std::unique_ptr<MusicStream> open(const std::string& path);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Plays on `source` from the start: the source starts as soon as the first chunk is
    // decoded (within a step or so).
    void start(unsigned source, bool loop);
    // Queues what has been decoded on the buffers the source has finished with; restarts
    // the source after an underrun (a long stall of the loop).
    void refill();
    // Stops the source and takes the buffers off it.
    void stop();
    // A song that does not loop has been played to its end.
    bool finished() const;

  private:
    static constexpr int kBuffers = 4;
    // About 0.7 s a buffer: the decoder wakes for each, and the queue holds some three seconds.
    static constexpr int kFramesPerBuffer = 32768;
    MusicStream(std::unique_ptr<DecodeAhead::Source> decoder, int channels, int rate);
    void queueDecoded();

    int channels_, rate_;
    DecodeAhead ahead_;
    unsigned buffers_[kBuffers] = {};
    std::vector<unsigned> free_; // buffers on no queue, waiting for decoded samples
    unsigned source_ = 0;
    bool atEnd_ = false;
    std::vector<short> chunk_;
};
