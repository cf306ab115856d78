#pragma once
// A song decoded ahead of its playing, on a thread of its own: the game thread only takes
// finished chunks of samples and hands them to the sound device. A looping song wraps inside
// a chunk, so the seam has no gap.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DecodeAhead {
  public:
    // Where the samples come from; used by the decoding thread only.
    class Source {
      public:
        virtual ~Source() = default;
        // Up to `count` interleaved samples into `out`; how many came (0 at the end).
        virtual int read(short* out, int count) = 0;
        virtual void rewind() = 0; // back to the first sample
    };

    // Chunks of `chunkSamples` interleaved samples (the last of a song may be shorter); at
    // most `depth` of them are kept ready. Nothing is decoded before the first restart.
    DecodeAhead(std::unique_ptr<Source> source, int chunkSamples, int depth);
    ~DecodeAhead(); // stops the thread; a chunk being decoded is finished first
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // From the song's start again, forgetting what was decoded so far.
    void restart(bool loop);
    // Stops decoding and forgets what was decoded.
    void halt();

    enum class Take { Chunk, NotYet, End };
    // The next chunk into `out` (its old storage is kept for reuse), or NotYet when none is
    // ready, or End when a song that does not loop has given its last. With `wait` it blocks
    // until it is Chunk or End (not for the game thread: tests, and a halted decoder never
    // comes to either).
    Take take(std::vector<short>& out, bool wait = false);

  private:
    void run();
    int fill(std::vector<short>& chunk, bool loop);

    std::unique_ptr<Source> source_;
    const std::size_t chunkSamples_, depth_;
    std::mutex mutex_;
    std::condition_variable wake_, readyChanged_;
    std::deque<std::vector<short>> ready_;
    std::vector<std::vector<short>> spare_;
    unsigned generation_ = 0; // counts restarts and halts: a chunk of an older one is dropped
    bool running_ = false, loop_ = false, rewind_ = false, ended_ = false, quit_ = false;
    std::thread thread_; // last: started once everything above is made
};
