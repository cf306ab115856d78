#include "backends/desktop/decode_ahead.h"

#include <pthread.h>

DecodeAhead::DecodeAhead(std::unique_ptr<Source> source, int chunkSamples, int depth)
    : source_(std::move(source)), chunkSamples_(std::size_t(chunkSamples > 0 ? chunkSamples : 1)),
      depth_(std::size_t(depth > 0 ? depth : 1)), thread_([this] { run(); }) {
    pthread_setname_np(thread_.native_handle(), "eb-decode"); // named in profiles and top
}

DecodeAhead::~DecodeAhead() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DecodeAhead::restart(bool loop) {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        for (auto& c : ready_) spare_.push_back(std::move(c));
        ready_.clear();
        running_ = true;
        loop_ = loop;
        rewind_ = true;
        ended_ = false;
    }
    wake_.notify_all();
}

void DecodeAhead::halt() {
    std::lock_guard lock(mutex_);
    ++generation_;
    for (auto& c : ready_) spare_.push_back(std::move(c));
    ready_.clear();
    running_ = false;
}

DecodeAhead::Take DecodeAhead::take(std::vector<short>& out, bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) readyChanged_.wait(lock, [&] { return !ready_.empty() || ended_; });
    if (ready_.empty()) return ended_ ? Take::End : Take::NotYet;
    out.swap(ready_.front());
    spare_.push_back(std::move(ready_.front()));
    ready_.pop_front();
    lock.unlock();
    wake_.notify_all();
    return Take::Chunk;
}

// One chunk's worth; at the end of a looping song it goes on from the start in the same
// chunk. Returns how many samples came.
int DecodeAhead::fill(std::vector<short>& chunk, bool loop) {
    const int want = int(chunk.size());
    int got = 0;
    bool wrapped = false;
    while (got < want) {
        int n = source_->read(chunk.data() + got, want - got);
        if (n > 0) {
            got += n;
            wrapped = false;
            continue;
        }
        // A song that gives nothing right after going back to its start would spin here.
        if (!loop || wrapped) break;
        source_->rewind();
        wrapped = true;
    }
    return got;
}

void DecodeAhead::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || (running_ && !ended_ && ready_.size() < depth_); });
        if (quit_) return;
        const unsigned generation = generation_;
        const bool loop = loop_, rewind = rewind_;
        rewind_ = false;
        std::vector<short> chunk;
        if (!spare_.empty()) {
            chunk = std::move(spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        chunk.resize(chunkSamples_);
        if (rewind) source_->rewind();
        const int got = fill(chunk, loop);
        lock.lock();
        if (generation != generation_) { // restarted or halted meanwhile
            spare_.push_back(std::move(chunk));
            continue;
        }
        if (got > 0) {
            chunk.resize(std::size_t(got));
            ready_.push_back(std::move(chunk));
        }
        if (std::size_t(got) < chunkSamples_) ended_ = true; // only a song that does not loop runs short
        readyChanged_.notify_all();
    }
}
