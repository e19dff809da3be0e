#include "ai/Evaluation.h"

#include <limits>

#include "ai/Mailbox.h"
#include "ai/Mobility.h"
#include "core/Board.h"

namespace chess::ai {

namespace {

    // Lines counted from a king, or +infinity for a missing king.
    double exposure(int lines)
    {
        return lines < 0 ? std::numeric_limits<double>::infinity() : lines;
    }

} // namespace

double Evaluation::valuate(const Board& board) const
{
    // One snapshot gives all three terms; the terms below are the plain definitions, which a
    // board too large for the snapshot falls back on. Both give the same bits.
    Mailbox mailbox;
    if (!mailbox.load(board, m_values)) {
        const double material = materialValue(board);
        const double kingSafety = kingInsafetyValue(board);
        const double mobility = mobilityValue(board);
        return combine(material, kingSafety, mobility);
    }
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

double Evaluation::kingInsafetyValue(const Board& board) const
{
    const double theirs = kingInsafetyValue(board, Piece::opposite(m_side));
    const double ours = kingInsafetyValue(board, m_side);
    return theirs - ours;
}

double Evaluation::kingInsafetyValue(const Board& board, Side side)
{
    const std::optional<Position> king = board.findKing(side);
    if (!king)
        return std::numeric_limits<double>::infinity();
    return countQueenLines(board, *king, board.getPiece(*king)->getSide());
}

double Evaluation::mobilityValue(const Board& board) const
{
    const int ours = countMoves(board, m_side);
    const int theirs = countMoves(board, Piece::opposite(m_side));
    return ours - theirs;
}

} // namespace chess::ai
