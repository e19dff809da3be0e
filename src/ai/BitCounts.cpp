#include "ai/BitCounts.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chess::ai {

#if defined(__SSE2__)

namespace {

    // A SquareBits set in a 128-bit register: moving it a row is a byte shift, a column a
    // shift within the 16-bit lanes, each one instruction.
    struct Set
    {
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
    };

    // The squares `from` moves to by (DX, DY); `board` drops those that leave the board.
    template <int DX, int DY> Set shift(Set from)
    {
        __m128i r = from.v;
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

    template <int DX, int DY> Set step(Set from, Set board)
    {
        // Only a move toward higher columns or rows can land beyond the board's squares (on the
        // lanes' spare bits, or the rows above a board of fewer than eight).
        if constexpr (DX > 0 || DY > 0)
            return shift<DX, DY>(from) & board;
        else
            return shift<DX, DY>(from);
    }

    // The squares the pieces of `from` reach along (DX, DY) over `open` squares, each line with
    // the first occupied square (or none at the edge): a parallel prefix fill. Three rounds
    // cover lines of seven squares (eight rows, eight columns); rows of up to sixteen take four.
    template <int DX, int DY, bool WIDE> Set rays(Set from, Set open, Set board)
    {
        Set pro = open;
        Set gen = from;
        gen = gen | (pro & shift<DX, DY>(gen));
        pro = pro & shift<DX, DY>(pro);
        gen = gen | (pro & shift<2 * DX, 2 * DY>(gen));
        pro = pro & shift<2 * DX, 2 * DY>(pro);
        gen = gen | (pro & shift<4 * DX, 4 * DY>(gen));
        if constexpr (WIDE && DY == 0) {
            pro = pro & shift<4 * DX, 4 * DY>(pro);
            gen = gen | (pro & shift<8 * DX, 8 * DY>(gen));
        }
        return step<DX, DY>(gen, board);
    }

    template <bool WIDE> int lineMoves(Set straight, Set diagonal, Set open, Set own, Set board)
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

    int jumpMoves(Set jumpers, Set own, Set board)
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

    // WIDE: rows of more than eight squares.
    template <bool WIDE> void count(const fast::CodeBoard& board, BitCounts& counts)
    {
        const Set squares = Set::of(board.boardBits());
        const auto kind = [&](PieceKind k) { return Set::of(board.kindBits(k)); };
        const Set queens = kind(PieceKind::QUEEN);
        const Set chancellors = kind(PieceKind::CHANCELLOR);
        const Set archbishops = kind(PieceKind::ARCHBISHOP);
        const Set straight = kind(PieceKind::ROOK) | queens | chancellors;
        const Set diagonal = kind(PieceKind::BISHOP) | queens | archbishops;
        const Set jumpers = kind(PieceKind::KNIGHT) | chancellors | archbishops;
        const Set kings = kind(PieceKind::KING);
        const Set pawns = kind(PieceKind::PAWN);
        const Set unmoved = pawns.minus(Set::of(board.movedBits()));
        const Set white = Set::of(board.sideBits(Side::WHITE));
        const Set black = Set::of(board.sideBits(Side::BLACK));
        const Set open = squares.minus(white | black);

        for (const Side side : { Side::WHITE, Side::BLACK }) {
            const std::size_t s = fast::CodeBoard::slot(side);
            const Set own = side == Side::WHITE ? white : black;
            const Set enemy = side == Side::WHITE ? black : white;
            int moves = lineMoves<WIDE>(straight & own, diagonal & own, open, own, squares)
                + jumpMoves(jumpers & own, own, squares) + kingSteps(kings & own, own, squares);
            moves += side == Side::WHITE
                ? pawnMoves<1>(pawns & own, unmoved & own, open, enemy, squares)
                : pawnMoves<-1>(pawns & own, unmoved & own, open, enemy, squares);
            counts.moves[s] = moves;
            const Set king = (kings & own).first();
            counts.kingLines[s] = king.empty() ? -1 : lineMoves<WIDE>(king, king, open, own, squares);
        }
    }

    // The counts lean on population counts: compiled a second time for processors with the
    // instruction, picked when the program loads, with everything inlined into each copy.
    [[gnu::target_clones("popcnt", "default"), gnu::flatten]] void countNarrow(
        const fast::CodeBoard& board, BitCounts& counts)
    {
        count<false>(board, counts);
    }

    [[gnu::target_clones("popcnt", "default"), gnu::flatten]] void countWide(
        const fast::CodeBoard& board, BitCounts& counts)
    {
        count<true>(board, counts);
    }

} // namespace

bool countWithBits(const fast::CodeBoard& board, BitCounts& counts)
{
    if (!board.hasBits())
        return false;
    if (board.width() <= 8)
        countNarrow(board, counts);
    else
        countWide(board, counts);
    // En passant: the pawns beside the one that has just advanced two squares, when the square
    // it passed over is empty.
    const int victim = board.passantVictim();
    if (victim >= 0) {
        const Side taker = board.passantTaker();
        const int passed = victim + (taker == Side::WHITE ? 1 : -1) * board.codeStride();
        const std::uint8_t capturer = SquareCode::of(PieceKind::PAWN, taker);
        if (board.code(passed) == SquareCode::EMPTY) {
            counts.moves[fast::CodeBoard::slot(taker)]
                += (board.code(victim - 1) == capturer) + (board.code(victim + 1) == capturer);
        }
    }
    return true;
}

#else

bool countWithBits(const fast::CodeBoard&, BitCounts&)
{
    return false; // the Mailbox counts on processors without these registers
}

#endif

} // namespace chess::ai
