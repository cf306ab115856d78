// A song decoded ahead on its own thread: chunks come in the song's order, a looping song
// wraps without a gap, a restart or a halt drops what was decoded before it, and the
// decoder keeps no more than its depth ready.
#include "backends/desktop/decode_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

namespace {

// Samples 0, 1, 2, ... up to `length` - 1, counting what was read.
class CountingSource : public DecodeAhead::Source {
  public:
    CountingSource(int length, std::atomic<int>* reads) : length_(length), reads_(reads) {}
    int read(short* out, int count) override {
        int n = std::min(count, length_ - next_);
        for (int i = 0; i < n; ++i) out[i] = short(next_++);
        *reads_ += n;
        return n;
    }
    void rewind() override { next_ = 0; }

  private:
    int length_, next_ = 0;
    std::atomic<int>* reads_;
};

struct Song {
    std::atomic<int> reads{0};
    DecodeAhead ahead;
    Song(int length, int chunk, int depth)
        : ahead(std::make_unique<CountingSource>(length, &reads), chunk, depth) {}
    // The next `n` chunks, waited for, one after another; stops early at the end.
    std::vector<short> take(int n, std::vector<std::size_t>* sizes = nullptr) {
        std::vector<short> all, chunk;
        for (int i = 0; i < n && ahead.take(chunk, true) == DecodeAhead::Take::Chunk; ++i) {
            all.insert(all.end(), chunk.begin(), chunk.end());
            if (sizes) sizes->push_back(chunk.size());
        }
        return all;
    }
};

std::vector<short> counting(int from, int to) {
    std::vector<short> v(std::size_t(to - from));
    std::iota(v.begin(), v.end(), short(from));
    return v;
}

TEST(DecodeAhead, ASongComesInOrderAndEndsWithAShortChunk) {
    Song song(25, 10, 2);
    song.ahead.restart(false);
    std::vector<std::size_t> sizes;
    EXPECT_EQ(song.take(10, &sizes), counting(0, 25));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 10, 5}));
    std::vector<short> chunk;
    EXPECT_EQ(song.ahead.take(chunk, true), DecodeAhead::Take::End);
    EXPECT_EQ(song.ahead.take(chunk), DecodeAhead::Take::End); // and stays so

    // A length of whole chunks ends all the same.
    Song even(20, 10, 2);
    even.ahead.restart(false);
    EXPECT_EQ(even.take(10), counting(0, 20));
    EXPECT_EQ(even.ahead.take(chunk, true), DecodeAhead::Take::End);
}

TEST(DecodeAhead, ALoopingSongWrapsInsideAChunk) {
    Song song(7, 5, 3);
    song.ahead.restart(true);
    std::vector<std::size_t> sizes;
    std::vector<short> got = song.take(6, &sizes), want;
    for (int i = 0; i < 30; ++i) want.push_back(short(i % 7));
    EXPECT_EQ(got, want);
    EXPECT_EQ(sizes, std::vector<std::size_t>(6, 5)); // every chunk full: no gap at the seam

    // A song with nothing in it ends at once instead of spinning on its start.
    Song empty(0, 5, 2);
    empty.ahead.restart(true);
    std::vector<short> chunk;
    EXPECT_EQ(empty.ahead.take(chunk, true), DecodeAhead::Take::End);
}

TEST(DecodeAhead, RestartAndHaltDropWhatWasDecodedBefore) {
    Song song(1000, 10, 4);
    song.ahead.restart(false);
    EXPECT_EQ(song.take(2), counting(0, 20));
    song.ahead.restart(true); // from the start again, now looping
    EXPECT_EQ(song.take(2), counting(0, 20));
    song.take(3);
    song.ahead.halt();
    std::vector<short> chunk;
    EXPECT_EQ(song.ahead.take(chunk), DecodeAhead::Take::NotYet); // nothing kept past a halt
    song.ahead.restart(false);
    EXPECT_EQ(song.take(1), counting(0, 10));
}

TEST(DecodeAhead, KeepsNoMoreThanItsDepthReady) {
    Song song(1000, 10, 3);
    song.ahead.restart(false);
    std::vector<short> first = song.take(1);
    // Once the decoder has filled its depth again it waits: a later take still gets the
    // very next samples, and no more than the depth was read beyond them.
    std::vector<short> chunk;
    ASSERT_EQ(song.ahead.take(chunk, true), DecodeAhead::Take::Chunk);
    EXPECT_EQ(chunk, counting(10, 20));
    EXPECT_LE(song.reads.load(), 20 + 3 * 10 + 10); // plus at most the one being decoded
    EXPECT_EQ(first, counting(0, 10));
}

} // namespace
