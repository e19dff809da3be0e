#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ai/strong/SearchBoard.h"

namespace chess::ai::strong {

// The transposition table the search threads share. An entry is two atomic 64-bit words: the
// data, and the key XOR the data. A reader accepts an entry only when its two words XOR to the
// key it probes, so a torn entry (two threads writing at once) reads as a miss, never as
// another position's data. No locks; relaxed ordering is enough for that check.
class TransTable
{
public:
    enum Bound : std::uint8_t
    {
        NONE = 0,
        UPPER = 1, // the score is at most this (no move raised alpha)
        LOWER = 2, // at least this (a cut-off)
        EXACT = 3
    };

    struct Hit
    {
        MoveCode move = 0;
        int score = 0;
        int depth = 0;
        Bound bound = NONE;
    };

    explicit TransTable(std::size_t megabytes = 64);

    // Between searches only.
    void resize(std::size_t megabytes);
    void clear();
    // Marks the start of a new search, so older entries give way first.
    void age() { m_generation = (m_generation + 1) & 0x3F; }

    bool probe(std::uint64_t key, Hit& hit) const;
    void store(std::uint64_t key, MoveCode move, int score, int depth, Bound bound);

private:
    struct Entry
    {
        std::atomic<std::uint64_t> check { 0 };
        std::atomic<std::uint64_t> data { 0 };
    };

    std::unique_ptr<Entry[]> m_entries;
    std::size_t m_mask = 0;
    std::uint64_t m_generation = 0;
};

} // namespace chess::ai::strong
