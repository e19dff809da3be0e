/*
 * Implements the shared table's entry format, sizing and replacement. Each entry packs move,
 * score, depth, bound and generation into one data word and stores beside it the key XOR that
 * word, so probe unpacks only when the XOR gives back the probed key. Resize and clear free the
 * memory, and age allocates it zeroed and bumps the generation. Since probe and store index
 * m_entries without checking it, age must run after any resize or clear before either is used.
 */
#include "ai/strong/TransTable.h"

#include <bit>
#include <cstdlib>
#include <new>

namespace chess::ai::strong {

namespace {

    // Data word: move (20 bits), score + 32768 (16), depth + 128 (8), bound (2), generation (6).
    std::uint64_t pack(
        MoveCode move, int score, int depth, TransTable::Bound bound, std::uint64_t generation)
    {
        // Score and depth are biased to be non-negative before masking: score -50 is stored as
        // 32718 and depth 5 as 133.
        return (static_cast<std::uint64_t>(move) & 0xFFFFF)
            | (static_cast<std::uint64_t>(score + 32768) & 0xFFFF) << 20
            | (static_cast<std::uint64_t>(depth + 128) & 0xFF) << 36
            | static_cast<std::uint64_t>(bound) << 44 | generation << 46;
    }

    int depthOf(std::uint64_t data)
    {
        // Removes the bias, so a stored 133 reads back as depth 5.
        return static_cast<int>((data >> 36) & 0xFF) - 128;
    }

} // namespace

TransTable::TransTable(std::size_t megabytes)
{
    resize(megabytes);
}

void TransTable::FreeMemory::operator()(Entry* entries) const
{
    std::free(entries);
}

void TransTable::resize(std::size_t megabytes)
{
    // Zero megabytes is treated as one. With 16-byte entries, 100 MB gives 6,553,600 entries,
    // which bit_floor cuts to 4,194,304.
    const std::size_t wanted = std::max<std::size_t>(1, megabytes) * 1024 * 1024 / sizeof(Entry);
    m_count = std::bit_floor(wanted);
    m_entries.reset();
    // The count is a power of two, so key & m_mask picks an index in range.
    m_mask = m_count - 1;
}

void TransTable::clear()
{
    m_entries.reset();
    m_generation = 0;
}

void TransTable::age()
{
    if (!m_entries) {
        // Zeroed (every entry empty) by the system as each page is first touched.
        void* memory = std::calloc(m_count, sizeof(Entry));
        if (!memory)
            throw std::bad_alloc();
        m_entries.reset(static_cast<Entry*>(memory));
    }
    // The generation wraps within its 6 bits, from 63 back to 0.
    m_generation = (m_generation + 1) & 0x3F;
}

bool TransTable::probe(std::uint64_t key, Hit& hit) const
{
    Entry& e = m_entries[key & m_mask];
    const std::uint64_t data = std::atomic_ref(e.data).load(std::memory_order_relaxed);
    const std::uint64_t check = std::atomic_ref(e.check).load(std::memory_order_relaxed);
    // The data == 0 test rejects an untouched zeroed entry, which would otherwise match key 0.
    if ((check ^ data) != key || data == 0)
        return false;
    hit.move = static_cast<MoveCode>(data & 0xFFFFF);
    hit.score = static_cast<int>((data >> 20) & 0xFFFF) - 32768;
    hit.depth = depthOf(data);
    hit.bound = static_cast<Bound>((data >> 44) & 0x3);
    return true;
}

void TransTable::store(std::uint64_t key, MoveCode move, int score, int depth, Bound bound)
{
    Entry& e = m_entries[key & m_mask];
    const std::uint64_t oldData = std::atomic_ref(e.data).load(std::memory_order_relaxed);
    const std::uint64_t oldCheck = std::atomic_ref(e.check).load(std::memory_order_relaxed);
    const bool same = (oldData ^ oldCheck) == key;
    // Keep a deeper result of this search for another position; a new search's entries replace
    // the old ones regardless.
    if (!same && oldData != 0 && (oldData >> 46) == m_generation && depthOf(oldData) > depth + 2)
        return;
    // A store without a move keeps the move already held for the same position.
    if (same && move == 0)
        move = static_cast<MoveCode>(oldData & 0xFFFFF);
    // A bound-only result does not replace a much deeper one for the same position: an old depth
    // of 10 against a new LOWER at depth 6 gives 10 > 9, so the store is skipped.
    if (same && bound != EXACT && depthOf(oldData) > depth + 3)
        return;
    const std::uint64_t data = pack(move, score, depth, bound, m_generation);
    std::atomic_ref(e.data).store(data, std::memory_order_relaxed);
    // The check word is written as data ^ key so that probe can recover the key from the two
    // words.
    std::atomic_ref(e.check).store(data ^ key, std::memory_order_relaxed);
}

} // namespace chess::ai::strong
