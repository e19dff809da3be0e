#include "ai/strong/TransTable.h"

#include <bit>

namespace chess::ai::strong {

namespace {

    // Data word: move (20 bits), score + 32768 (16), depth + 128 (8), bound (2), generation (6).
    std::uint64_t pack(MoveCode move, int score, int depth, TransTable::Bound bound,
        std::uint64_t generation)
    {
        return (static_cast<std::uint64_t>(move) & 0xFFFFF)
            | (static_cast<std::uint64_t>(score + 32768) & 0xFFFF) << 20
            | (static_cast<std::uint64_t>(depth + 128) & 0xFF) << 36
            | static_cast<std::uint64_t>(bound) << 44 | generation << 46;
    }

    int depthOf(std::uint64_t data)
    {
        return static_cast<int>((data >> 36) & 0xFF) - 128;
    }

} // namespace

TransTable::TransTable(std::size_t megabytes)
{
    resize(megabytes);
}

void TransTable::resize(std::size_t megabytes)
{
    const std::size_t wanted = std::max<std::size_t>(1, megabytes) * 1024 * 1024 / sizeof(Entry);
    const std::size_t count = std::bit_floor(wanted);
    m_entries = std::make_unique<Entry[]>(count);
    m_mask = count - 1;
}

void TransTable::clear()
{
    for (std::size_t i = 0; i <= m_mask; ++i) {
        m_entries[i].check.store(0, std::memory_order_relaxed);
        m_entries[i].data.store(0, std::memory_order_relaxed);
    }
    m_generation = 0;
}

bool TransTable::probe(std::uint64_t key, Hit& hit) const
{
    const Entry& e = m_entries[key & m_mask];
    const std::uint64_t data = e.data.load(std::memory_order_relaxed);
    const std::uint64_t check = e.check.load(std::memory_order_relaxed);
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
    const std::uint64_t oldData = e.data.load(std::memory_order_relaxed);
    const std::uint64_t oldCheck = e.check.load(std::memory_order_relaxed);
    const bool same = (oldData ^ oldCheck) == key;
    // Keep a deeper result of this search for another position; a new search's entries replace
    // the old ones regardless.
    if (!same && oldData != 0 && (oldData >> 46) == m_generation && depthOf(oldData) > depth + 2)
        return;
    if (same && move == 0)
        move = static_cast<MoveCode>(oldData & 0xFFFFF);
    if (same && bound != EXACT && depthOf(oldData) > depth + 3)
        return;
    const std::uint64_t data = pack(move, score, depth, bound, m_generation);
    e.data.store(data, std::memory_order_relaxed);
    e.check.store(data ^ key, std::memory_order_relaxed);
}

} // namespace chess::ai::strong
