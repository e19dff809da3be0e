#pragma once

#include <array>
#include <cstdint>

#include "core/Board.h"

namespace chess {

namespace code_attacks {

    // What a square code can do to the square under test, per side: bit 0 of a pair for White,
    // bit 1 for Black.
    enum Bits : std::uint8_t
    {
        JUMPS = 1 << 0, // knight, chancellor, archbishop
        STRAIGHT = 1 << 2, // rook, queen, chancellor
        DIAGONAL = 1 << 4, // bishop, queen, archbishop
    };

    constexpr std::array<std::uint8_t, 256> table()
    {
        std::array<std::uint8_t, 256> bits {};
        for (int black = 0; black < 2; ++black) {
            auto set = [&](PieceKind kind, int what) {
                const std::uint8_t code = SquareCode::of(kind, black ? Side::BLACK : Side::WHITE);
                bits[code] = static_cast<std::uint8_t>(what << black);
            };
            set(PieceKind::KNIGHT, JUMPS);
            set(PieceKind::ROOK, STRAIGHT);
            set(PieceKind::BISHOP, DIAGONAL);
            set(PieceKind::QUEEN, STRAIGHT | DIAGONAL);
            set(PieceKind::CHANCELLOR, STRAIGHT | JUMPS);
            set(PieceKind::ARCHBISHOP, DIAGONAL | JUMPS);
        }
        return bits;
    }

    inline constexpr std::array<std::uint8_t, 256> TABLE = table();

} // namespace code_attacks

// The attack test over square codes, shared by the game board and the compact search board: the
// hot path of every legality trial, scanning outward from the square with no piece pointers.
// Whether `attacker` attacks the square whose code is at `at`, on codes `stride` apart per row,
// with the board's knight-jump and line offsets (four straight lines, then four diagonals).
inline bool isAttackedOnCodes(const std::uint8_t* at, int stride,
    const std::array<int, 8>& jumpOffsets, const std::array<int, 8>& lineOffsets, Side attacker)
{
    using namespace code_attacks;
    const int black = attacker == Side::BLACK ? 1 : 0;
    const std::uint8_t pawn = SquareCode::of(PieceKind::PAWN, attacker);
    const std::uint8_t king = SquareCode::of(PieceKind::KING, attacker);

    // A pawn of the attacker captures one row further in its own direction.
    const int behind = black ? stride : -stride;
    if (at[behind - 1] == pawn || at[behind + 1] == pawn)
        return true;

    const std::uint8_t jumps = static_cast<std::uint8_t>(JUMPS << black);
    for (const int jump : jumpOffsets) {
        if (TABLE[at[jump]] & jumps)
            return true;
    }
    for (int line = 0; line < 8; ++line) {
        const int step = lineOffsets[static_cast<std::size_t>(line)];
        const std::uint8_t* square = at + step;
        if (*square == king)
            return true;
        while (*square == SquareCode::EMPTY)
            square += step;
        const std::uint8_t slides
            = static_cast<std::uint8_t>((line < 4 ? STRAIGHT : DIAGONAL) << black);
        if (TABLE[*square] & slides)
            return true;
    }
    return false;
}

} // namespace chess
