#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chess::zobrist {

// Keys for hashing positions: one pseudo-random 64-bit number per square and piece, xored
// together over the pieces on the board (Zobrist hashing), so a move changes the hash by a few
// xors. The numbers are fixed (SplitMix64 from a constant seed): hashes are the same in every
// run and every build.

constexpr std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Squares with a table entry; squares of larger boards get their keys computed.
inline constexpr std::size_t TABLE_SQUARES = 128;
// Kind (0 to 7) for White, plus 8 for Black.
inline constexpr std::size_t PIECE_SLOTS = 16;

inline constexpr std::array<std::array<std::uint64_t, PIECE_SLOTS>, TABLE_SQUARES> PIECE_KEYS = [] {
    std::array<std::array<std::uint64_t, PIECE_SLOTS>, TABLE_SQUARES> keys {};
    for (std::size_t square = 0; square < TABLE_SQUARES; ++square) {
        for (std::size_t slot = 0; slot < PIECE_SLOTS; ++slot)
            keys[square][slot] = mix(square * PIECE_SLOTS + slot);
    }
    return keys;
}();

// The key of a piece slot on a square, numbered row-major from 0.
inline std::uint64_t pieceKey(std::size_t square, std::size_t slot)
{
    if (square < TABLE_SQUARES) [[likely]]
        return PIECE_KEYS[square][slot];
    return mix(square * PIECE_SLOTS + slot);
}

// Keys for the rest of a position, from the far end of the same sequence.
inline constexpr std::uint64_t BLACK_TO_MOVE = mix(~std::uint64_t { 0 });
// One per castling right: White king side, White queen side, Black king side, Black queen side.
inline constexpr std::array<std::uint64_t, 4> CASTLING = { mix(~std::uint64_t { 1 }),
    mix(~std::uint64_t { 2 }), mix(~std::uint64_t { 3 }), mix(~std::uint64_t { 4 }) };
// The file of an en passant square, any width.
constexpr std::uint64_t enPassantKey(int file)
{
    return mix(~std::uint64_t { 0x100 } - static_cast<std::uint64_t>(file));
}

} // namespace chess::zobrist
