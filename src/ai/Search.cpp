#include "ai/Search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "ai/Evaluation.h"
#include "core/Board.h"
#include "pieces/King.h"

namespace chess::ai {

// The scans read eight square codes as one word and take its lowest byte as the leftmost square.
static_assert(
    std::endian::native == std::endian::little, "the square-code scans assume little-endian words");

Search::Search(Board& board, const Evaluation& evaluation)
    : m_board(board)
    , m_evaluation(evaluation)
{}

void Search::generate(Side side, MoveList& list)
{
    // allMoves(side, true) without its trials: every piece's moves in scan order, each king's
    // castles right after its steps. A castle is tested before it is offered and always leaves
    // its king safe (the king lands on a square found unattacked, and the rook only closes the
    // line it crossed), so filtering the applied moves by check gives exactly the legal list.
    list.clear();
    const int width = m_board.getWidth();
    const int height = m_board.getHeight();
    const std::uint8_t* codes = m_board.squareCodes();
    // The side's bit of each square code, moved down to the low bit of its byte.
    const int shift = side == Side::WHITE ? 5 : 6;
    for (int y = 0; y < height; ++y) {
        const int rowStart = m_board.codeIndex(0, y);
        for (int x0 = 0; x0 < width; x0 += 8) {
            // Eight squares at a time (the frame below and to the right keeps the read inside
            // the codes), visiting only the side's pieces, in scan order.
            std::uint64_t row;
            std::memcpy(&row, codes + rowStart + x0, sizeof row);
            std::uint64_t own = (row >> shift) & 0x0101010101010101ULL;
            if (width - x0 < 8)
                own &= (std::uint64_t { 1 } << (8 * (width - x0))) - 1;
            while (own != 0) {
                const int x = x0 + (std::countr_zero(own) >> 3);
                own &= own - 1;
                Piece* p = m_board.getPiece(Position(x, y));
                p->addMoves(list);
                if (p->kind() == PieceKind::KING)
                    static_cast<const King*>(p)->addCastles(list);
            }
        }
    }
}

double Search::search(int depth, Side side, double alpha, double beta)
{
    ++m_nodes;
    if (depth == 0)
        return m_evaluation.valuate(m_board);
    const Side opps = Piece::opposite(side);
    double best = alpha;

    // One list per remaining depth: the children of this node use the lists below it.
    while (m_lists.size() <= static_cast<std::size_t>(depth))
        m_lists.emplace_back(m_board, false);
    MoveList& list = m_lists[static_cast<std::size_t>(depth)];
    generate(side, list);

    for (const Move& move : list) {
        m_board.move(move);
        // The legality trial that allMoves(side, true) would have run, made on the move the
        // search applies anyway, and only for the moves reached before a cut-off.
        if (m_board.check(side)) {
            m_board.undo();
            continue;
        }
        const double v = search(depth - 1, opps, -beta, -best);
        // Only a strictly larger value replaces best, so equal values keep the earlier move's.
        if (-v > best)
            best = -v;
        m_board.undo();
        if (beta <= best)
            return best;
    }
    return best;
}

} // namespace chess::ai
