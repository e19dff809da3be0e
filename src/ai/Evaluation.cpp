#include "ai/Evaluation.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "ai/BitCounts.h"
#include "ai/Mailbox.h"
#include "core/Board.h"
#include "fast/CodeBoard.h"
#include "pieces/Movers.h"

namespace chess::ai {

namespace {

    // Lines counted from a king, or +infinity for a missing king.
    double exposure(int lines)
    {
        return lines < 0 ? std::numeric_limits<double>::infinity() : lines;
    }

    // Values in these units, and no larger than this, add up exactly in a double whatever the
    // order: 128 pieces of at most 2^24 in steps of 2^-16 need 47 of its 53 bits.
    constexpr int VALUE_SCALE_BITS = 16;
    constexpr double MAX_EXACT_VALUE = 16777216.0; // 2^24

    // The high bit of each byte of `word` that is not zero.
    std::uint64_t occupiedBytes(std::uint64_t word)
    {
        constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
        return (word | ((word & low7) + low7)) & ~low7;
    }

} // namespace

Evaluation::Evaluation(const PieceValues& values, const Weights& weights, Side side)
    : m_values(values)
    , m_weights(weights)
    , m_side(side)
{
    m_exactMaterial = true;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double scaled = std::ldexp(values[k], VALUE_SCALE_BITS);
        if (!(std::fabs(values[k]) <= MAX_EXACT_VALUE) || scaled != std::trunc(scaled))
            m_exactMaterial = false;
        else
            m_scaledValues[k] = static_cast<std::int64_t>(scaled);
    }
}

double Evaluation::valuate(const Board& board) const
{
    return valuateFrom(board);
}

double Evaluation::valuate(const fast::CodeBoard& board) const
{
    BitCounts counts;
    if (!countWithBits(board, counts))
        return valuateFrom(board);
    const double material = boardMaterial(board) * Piece::value(m_side);
    const std::size_t own = fast::CodeBoard::slot(m_side);
    const std::size_t other = 1 - own;
    const double kingSafety = exposure(counts.kingLines[other]) - exposure(counts.kingLines[own]);
    const double mobility = counts.moves[own] - counts.moves[other];
    return combine(material, kingSafety, mobility);
}

double Evaluation::boardMaterial(const fast::CodeBoard& board) const
{
    if (m_exactMaterial) {
        // Every partial sum is exact, so the order of the additions cannot matter.
        std::int64_t sum = 0;
        for (std::size_t k = 0; k < m_values.size(); ++k) {
            const auto kind = static_cast<PieceKind>(k);
            sum += (board.pieceCount(Side::WHITE, kind) - board.pieceCount(Side::BLACK, kind))
                * m_scaledValues[k];
        }
        // A power of two: the scaling is exact too.
        constexpr double UNIT = 1.0 / (1 << VALUE_SCALE_BITS);
        return static_cast<double>(sum) * UNIT;
    }
    // In scan order, as materialValue adds.
    double material = 0.0;
    for (int y = 0; y < board.height(); ++y) {
        for (int x0 = 0; x0 < board.width(); x0 += 8) {
            std::uint64_t occupied = occupiedBytes(board.codeWord(x0, y));
            while (occupied != 0) {
                const int x = x0 + (std::countr_zero(occupied) >> 3);
                occupied &= occupied - 1;
                const std::uint8_t code = board.code(board.codeIndex(x, y));
                const Side side = (code & SquareCode::WHITE) ? Side::WHITE : Side::BLACK;
                material += m_values[static_cast<std::size_t>(SquareCode::kindOf(code))]
                    * Piece::value(side);
            }
        }
    }
    return material;
}

template <class Source> double Evaluation::valuateFrom(const Source& board) const
{
    // One snapshot gives all three terms, bit for bit what the plain definitions below give.
    Mailbox mailbox;
    mailbox.load(board, m_values);
    const double material = mailbox.material() * Piece::value(m_side);
    const Side opponent = Piece::opposite(m_side);
    const int theirKing = mailbox.kingLines(opponent);
    const int ourKing = mailbox.kingLines(m_side);
    const double kingSafety = exposure(theirKing) - exposure(ourKing);
    const double mobility = mailbox.countMoves(m_side) - mailbox.countMoves(opponent);
    return combine(material, kingSafety, mobility);
}

double Evaluation::combine(double material, double kingSafety, double mobility) const
{
    return material * m_weights.material + kingSafety * m_weights.safety
        + mobility * m_weights.mobility;
}

double Evaluation::materialValue(const Board& board) const
{
    // Summed in scan order, each piece signed by its side, so the rounding is always the same.
    double value = 0.0;
    for (int y = 0; y < board.getHeight(); ++y) {
        for (int x = 0; x < board.getWidth(); ++x) {
            if (const Piece* p = board.getPiece(Position(x, y))) {
                value += m_values[static_cast<std::size_t>(p->kind())] * Piece::value(p->getSide());
            }
        }
    }
    return value * Piece::value(m_side);
}

double Evaluation::kingInsafetyValue(Board& board) const
{
    const double theirs = kingInsafetyValue(board, Piece::opposite(m_side));
    const double ours = kingInsafetyValue(board, m_side);
    return theirs - ours;
}

double Evaluation::kingInsafetyValue(Board& board, Side side)
{
    // The rook and bishop lines run with the king as the piece, into a list without trials.
    const std::optional<Position> king = board.findKing(side);
    if (!king)
        return std::numeric_limits<double>::infinity();
    MoveList lines(board, false);
    movers::rookLines(*board.getPiece(*king), lines);
    movers::bishopLines(*board.getPiece(*king), lines);
    return static_cast<double>(lines.size());
}

double Evaluation::mobilityValue(Board& board) const
{
    const int ours = static_cast<int>(board.allMoves(m_side, false).size());
    const int theirs = static_cast<int>(board.allMoves(Piece::opposite(m_side), false).size());
    return ours - theirs;
}

} // namespace chess::ai
