#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ai/strong/SearchBoard.h"

namespace chess::ai::strong {

// The transposition table the search threads share. An entry is two 64-bit words, read and
// written atomically: the data, and the key XOR the data. A reader accepts an entry only when
// its two words XOR to the key it probes, so a torn entry (two threads writing at once) reads as
// a miss, never as another position's data. No locks; relaxed ordering is enough for that check.
//
// The entries are zeroed memory from the system, taken at the first search after the table is
// made, resized or cleared: nothing is written to take it, and a page becomes resident only when
// the search first stores into it.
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

    // The table takes its memory at the first search, not here: a program that makes one and
    // never searches with it (the classic player's engine) keeps none.
    explicit TransTable(std::size_t megabytes = 64);

    // Between searches only. Both give the memory back; the next search takes it anew.
    void resize(std::size_t megabytes);
    void clear();
    // Marks the start of a new search, so older entries give way first; takes the table's
    // memory when it has none.
    void age();

    // The memory the entries are given now: none before the first search.
    std::size_t allocatedBytes() const { return m_entries ? m_count * sizeof(Entry) : 0; }

    bool probe(std::uint64_t key, Hit& hit) const;
    void store(std::uint64_t key, MoveCode move, int score, int depth, Bound bound);

private:
    // Accessed through std::atomic_ref only, once the table is in use.
    struct Entry
    {
        std::uint64_t check;
        std::uint64_t data;
    };
    struct FreeMemory
    {
        void operator()(Entry* entries) const;
    };

    std::unique_ptr<Entry[], FreeMemory> m_entries; // empty until the next search
    std::size_t m_count = 0; // entries, a power of two
    std::size_t m_mask = 0;
    std::uint64_t m_generation = 0;
};

} // namespace chess::ai::strong
