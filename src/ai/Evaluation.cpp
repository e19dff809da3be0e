#include "ai/Evaluation.h"

#include <limits>

#include "ai/Mailbox.h"
#include "core/Board.h"
#include "pieces/Movers.h"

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
