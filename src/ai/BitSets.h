#pragma once

// The set arithmetic behind BitCounts, for the translation units that compile it for one kind
// of register each: Set, a 128-bit register holding one side's squares (SSE2), and Pair, a
// 256-bit one holding White's in its lower half and Black's in its upper half (AVX2), so that
// one instruction moves both. Everything here has internal linkage: each unit keeps its own
// copy, compiled for its own instructions.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "ai/BitCounts.h"

namespace chess::ai {
namespace {

    // A SquareBits set in a 128-bit register: moving it a row is a byte shift, a column a
    // shift within the 16-bit lanes, each one instruction.
    struct Set
    {
        using Count = int;
        __m128i v;

        static Set of(fast::SquareBits bits)
        {
            Set set;
            std::memcpy(&set.v, &bits, sizeof bits);
            return set;
        }
        Set operator&(Set o) const { return { _mm_and_si128(v, o.v) }; }
        Set operator|(Set o) const { return { _mm_or_si128(v, o.v) }; }
        // This set without the squares of `o`.
        Set minus(Set o) const { return { _mm_andnot_si128(o.v, v) }; }
        std::uint64_t low() const { return static_cast<std::uint64_t>(_mm_cvtsi128_si64(v)); }
        std::uint64_t high() const
        {
            return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
        }
        int count() const { return std::popcount(low()) + std::popcount(high()); }
        bool empty() const { return (low() | high()) == 0; }
        // The set of the lowest square alone: the first in scan order.
        Set first() const
        {
            const std::uint64_t lo = low();
            const std::uint64_t hi = high();
            const std::uint64_t l = lo & (~lo + 1);
            const std::uint64_t h = lo ? 0 : hi & (~hi + 1);
            return { _mm_set_epi64x(static_cast<long long>(h), static_cast<long long>(l)) };
        }
        // The squares these move to by (DX, DY), some beyond the board's squares.
        template <int DX, int DY> Set shifted() const
        {
            __m128i r = v;
            if constexpr (DY > 0)
                r = _mm_slli_si128(r, 2 * DY);
            else if constexpr (DY < 0)
                r = _mm_srli_si128(r, -2 * DY);
            if constexpr (DX > 0)
                r = _mm_slli_epi16(r, DX);
            else if constexpr (DX < 0)
                r = _mm_srli_epi16(r, -DX);
            return { r };
        }
    };

#if defined(__AVX2__)
    // White's counts and Black's, added lane by lane.
    struct PairCount
    {
        int white = 0;
        int black = 0;
        PairCount operator+(PairCount o) const { return { white + o.white, black + o.black }; }
    };

    // Two sets, White's in the lower 128 bits and Black's in the upper: the byte shifts of
    // AVX2 stay within each half, so a shift moves both sets alike.
    struct Pair
    {
        using Count = PairCount;
        __m256i v;

        static Pair of(Set white, Set black) { return { _mm256_set_m128i(black.v, white.v) }; }
        Pair operator&(Pair o) const { return { _mm256_and_si256(v, o.v) }; }
        Pair operator|(Pair o) const { return { _mm256_or_si256(v, o.v) }; }
        Pair minus(Pair o) const { return { _mm256_andnot_si256(o.v, v) }; }
        PairCount count() const
        {
            const Set w { _mm256_castsi256_si128(v) };
            const Set b { _mm256_extracti128_si256(v, 1) };
            return { w.count(), b.count() };
        }
        template <int DX, int DY> Pair shifted() const
        {
            __m256i r = v;
            if constexpr (DY > 0)
                r = _mm256_slli_si256(r, 2 * DY);
            else if constexpr (DY < 0)
                r = _mm256_srli_si256(r, -2 * DY);
            if constexpr (DX > 0)
                r = _mm256_slli_epi16(r, DX);
            else if constexpr (DX < 0)
                r = _mm256_srli_epi16(r, -DX);
            return { r };
        }
    };
#endif

    // The squares `from` moves to by (DX, DY) on `board`: only a move toward higher columns or
    // rows can land beyond the board's squares (on the lanes' spare bits, or the rows above a
    // board of fewer than eight).
    template <int DX, int DY, class S> S step(S from, S board)
    {
        if constexpr (DX > 0 || DY > 0)
            return from.template shifted<DX, DY>() & board;
        else
            return from.template shifted<DX, DY>();
    }

    // The squares the pieces of `from` reach along (DX, DY) over `open` squares, each line with
    // the first occupied square (or none at the edge): a parallel prefix fill. Three rounds
    // cover lines of seven squares (eight rows, eight columns); rows of up to sixteen take four.
    template <int DX, int DY, bool WIDE, class S> S rays(S from, S open, S board)
    {
        S pro = open;
        S gen = from;
        gen = gen | (pro & gen.template shifted<DX, DY>());
        pro = pro & pro.template shifted<DX, DY>();
        gen = gen | (pro & gen.template shifted<2 * DX, 2 * DY>());
        pro = pro & pro.template shifted<2 * DX, 2 * DY>();
        gen = gen | (pro & gen.template shifted<4 * DX, 4 * DY>());
        if constexpr (WIDE && DY == 0) {
            pro = pro & pro.template shifted<4 * DX, 4 * DY>();
            gen = gen | (pro & gen.template shifted<8 * DX, 8 * DY>());
        }
        return step<DX, DY>(gen, board);
    }

    // Moves along the four rook lines from `straight` and the four bishop lines from
    // `diagonal`: the rays of each direction never overlap, so their sizes add up.
    template <bool WIDE, class S>
    typename S::Count lineMoves(S straight, S diagonal, S open, S own, S board)
    {
        return rays<-1, 0, WIDE>(straight, open, board).minus(own).count()
            + rays<1, 0, WIDE>(straight, open, board).minus(own).count()
            + rays<0, -1, WIDE>(straight, open, board).minus(own).count()
            + rays<0, 1, WIDE>(straight, open, board).minus(own).count()
            + rays<-1, -1, WIDE>(diagonal, open, board).minus(own).count()
            + rays<1, 1, WIDE>(diagonal, open, board).minus(own).count()
            + rays<-1, 1, WIDE>(diagonal, open, board).minus(own).count()
            + rays<1, -1, WIDE>(diagonal, open, board).minus(own).count();
    }

    template <class S> typename S::Count jumpMoves(S jumpers, S own, S board)
    {
        return step<1, 2>(jumpers, board).minus(own).count()
            + step<2, 1>(jumpers, board).minus(own).count()
            + step<-2, 1>(jumpers, board).minus(own).count()
            + step<-2, -1>(jumpers, board).minus(own).count()
            + step<2, -1>(jumpers, board).minus(own).count()
            + step<1, -2>(jumpers, board).minus(own).count()
            + step<-1, -2>(jumpers, board).minus(own).count()
            + step<-1, 2>(jumpers, board).minus(own).count();
    }

    // The squares a king steps to from each square of the 16-column frame.
    struct KingSteps
    {
        std::array<fast::SquareBits, 128> to {};
        KingSteps()
        {
            for (int from = 0; from < 128; ++from) {
                const int x = from % 16;
                const int y = from / 16;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx || dy) && x + dx >= 0 && x + dx < 16 && y + dy >= 0 && y + dy < 8)
                            to[static_cast<std::size_t>(from)]
                                |= fast::SquareBits { 1 } << (16 * (y + dy) + x + dx);
                    }
                }
            }
        }
    };
    const KingSteps KING_STEPS;

    int kingSteps(Set kings, Set own, Set board)
    {
        // Almost always a single king: its steps from the table.
        const std::uint64_t lo = kings.low();
        const std::uint64_t hi = kings.high();
        if ((lo & (lo - 1)) == 0 && (hi & (hi - 1)) == 0 && !(lo && hi)) {
            if (!(lo | hi))
                return 0;
            const int from = lo ? std::countr_zero(lo) : 64 + std::countr_zero(hi);
            return (Set::of(KING_STEPS.to[static_cast<std::size_t>(from)]) & board)
                .minus(own)
                .count();
        }
        return step<-1, -1>(kings, board).minus(own).count()
            + step<0, -1>(kings, board).minus(own).count()
            + step<1, -1>(kings, board).minus(own).count()
            + step<-1, 0>(kings, board).minus(own).count()
            + step<1, 0>(kings, board).minus(own).count()
            + step<-1, 1>(kings, board).minus(own).count()
            + step<0, 1>(kings, board).minus(own).count()
            + step<1, 1>(kings, board).minus(own).count();
    }

    template <int UP> int pawnMoves(Set pawns, Set unmoved, Set open, Set enemy, Set board)
    {
        const Set single = step<0, UP>(pawns, board) & open;
        const Set twice = step<0, UP>(single & step<0, UP>(unmoved, board), board) & open;
        return single.count() + twice.count() + (step<-1, UP>(pawns, board) & enemy).count()
            + (step<1, UP>(pawns, board) & enemy).count();
    }

    // The board's sets, loaded once.
    struct BoardSets
    {
        Set squares, straight, diagonal, jumpers, kings, pawns, unmoved, white, black, open;

        explicit BoardSets(const fast::CodeBoard& board)
        {
            const auto kind = [&](PieceKind k) { return Set::of(board.kindBits(k)); };
            const Set queens = kind(PieceKind::QUEEN);
            const Set chancellors = kind(PieceKind::CHANCELLOR);
            const Set archbishops = kind(PieceKind::ARCHBISHOP);
            squares = Set::of(board.boardBits());
            straight = kind(PieceKind::ROOK) | queens | chancellors;
            diagonal = kind(PieceKind::BISHOP) | queens | archbishops;
            jumpers = kind(PieceKind::KNIGHT) | chancellors | archbishops;
            kings = kind(PieceKind::KING);
            pawns = kind(PieceKind::PAWN);
            unmoved = pawns.minus(Set::of(board.movedBits()));
            white = Set::of(board.sideBits(Side::WHITE));
            black = Set::of(board.sideBits(Side::BLACK));
            open = squares.minus(white | black);
        }

        // The steps and pawn moves of one side, which differ by side or need no lines.
        int shortMoves(Side side) const
        {
            const Set own = side == Side::WHITE ? white : black;
            const Set enemy = side == Side::WHITE ? black : white;
            return kingSteps(kings & own, own, squares)
                + (side == Side::WHITE
                        ? pawnMoves<1>(pawns & own, unmoved & own, open, enemy, squares)
                        : pawnMoves<-1>(pawns & own, unmoved & own, open, enemy, squares));
        }
    };

} // namespace
} // namespace chess::ai
