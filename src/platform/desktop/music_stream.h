#pragma once
// A song streamed from an Ogg Vorbis file into an OpenAL source: a few buffers are kept
// queued and refilled from the loop each step. A looping song wraps inside a buffer, so
// the seam has no gap.
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

class MusicStream {
  public:
    // Null when the file cannot be opened or is not Vorbis.
    static std::unique_ptr<MusicStream> open(const std::string& path);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Fills the buffers, queues them on `source` and starts it.
    void start(unsigned source, bool loop);
    // Refills the buffers the source has finished with; restarts the source after an
    // underrun (a long stall of the loop).
    void refill();
    // Stops the source and takes the buffers off it.
    void stop();
    // A song that does not loop has been played to its end.
    bool finished() const;

  private:
    static constexpr int kBuffers = 4;
    static constexpr int kFramesPerBuffer = 8192;
    MusicStream(stb_vorbis* v, int channels, int rate);
    // Decodes one buffer's worth; false when nothing was left (the end of a song that
    // does not loop).
    bool fill(unsigned buffer);

    stb_vorbis* vorbis_;
    int channels_, rate_;
    unsigned buffers_[kBuffers] = {};
    unsigned source_ = 0;
    bool loop_ = false;
    bool atEnd_ = false;
    std::vector<short> scratch_;
};
