#include "ai/Mobility.h"

#include <array>

#include "core/Board.h"
#include "core/Move.h"

namespace chess::ai {

namespace {

    // The mover directions, in the generators' order (the count does not depend on it).
    constexpr std::array<std::array<int, 2>, 4> ROOK_LINES
        = { { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } } };
    constexpr std::array<std::array<int, 2>, 4> BISHOP_LINES
        = { { { -1, -1 }, { 1, 1 }, { -1, 1 }, { 1, -1 } } };
    constexpr std::array<std::array<int, 2>, 8> KNIGHT_JUMPS = { { { 1, 2 }, { 2, 1 }, { -2, 1 },
        { -2, -1 }, { 2, -1 }, { 1, -2 }, { -1, -2 }, { -1, 2 } } };

    // The grid as the counters read it: one bounds test and one load per square.
    class Grid
    {
    public:
        explicit Grid(const Board& board)
            : m_board(board)
            , m_width(board.getWidth())
            , m_height(board.getHeight())
        {}

        bool inRange(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
        const Piece* at(int x, int y) const { return m_board.getPiece(Position(x, y)); }
        int width() const { return m_width; }
        int height() const { return m_height; }

        // A line stops after the first piece; a square of the mover's own side is not counted.
        template <std::size_t N>
        int lines(
            int fromX, int fromY, Side side, const std::array<std::array<int, 2>, N>& dirs) const
        {
            int count = 0;
            for (const auto& [dx, dy] : dirs) {
                int x = fromX + dx;
                int y = fromY + dy;
                while (inRange(x, y)) {
                    const Piece* p = at(x, y);
                    if (p) {
                        count += p->getSide() != side;
                        break;
                    }
                    ++count;
                    x += dx;
                    y += dy;
                }
            }
            return count;
        }

        // Steps onto an empty or enemy square of the board.
        template <std::size_t N>
        int steps(
            int fromX, int fromY, Side side, const std::array<std::array<int, 2>, N>& dirs) const
        {
            int count = 0;
            for (const auto& [dx, dy] : dirs) {
                const int x = fromX + dx;
                const int y = fromY + dy;
                if (inRange(x, y)) {
                    const Piece* p = at(x, y);
                    count += !p || p->getSide() != side;
                }
            }
            return count;
        }

        int pawn(const Piece& pawn, int x, int y) const;

    private:
        const Board& m_board;
        int m_width;
        int m_height;
    };

    constexpr std::array<std::array<int, 2>, 8> KING_STEPS = { { { -1, -1 }, { 0, -1 }, { 1, -1 },
        { -1, 0 }, { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 } } };

    int Grid::pawn(const Piece& pawn, int x, int y) const
    {
        const Side side = pawn.getSide();
        const int d = side == Side::WHITE ? 1 : -1;
        int count = 0;
        // Advances onto empty squares; the double one only when the single one is open, since a
        // blocked first square ends the pawn's walk.
        if (inRange(x, y + d) && !at(x, y + d)) {
            ++count;
            if (!pawn.moved() && inRange(x, y + 2 * d) && !at(x, y + 2 * d))
                ++count;
        }
        for (const int dx : { -1, 1 }) {
            if (inRange(x + dx, y + d)) {
                const Piece* p = at(x + dx, y + d);
                count += p && p->getSide() != side;
            }
        }
        // En passant: the last move was a relocation from two rows ahead (in this pawn's
        // direction) straight onto a pawn's square beside this one.
        const Move* last = m_board.last();
        if (!last || !last->getOrigin() || !last->getDest())
            return count;
        const Position o = *last->getOrigin();
        const Position t = *last->getDest();
        if (t.y != y || (t.x != x - 1 && t.x != x + 1) || o.x != t.x || o.y != t.y + 2 * d)
            return count;
        const Piece* passed = at(t.x, t.y);
        if (passed && passed->kind() == PieceKind::PAWN && inRange(t.x, y + d) && !at(t.x, y + d))
            ++count;
        return count;
    }

} // namespace

int countMoves(const Board& board, Side side)
{
    const Grid grid(board);
    int count = 0;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            const Piece* p = grid.at(x, y);
            if (!p || p->getSide() != side)
                continue;
            switch (p->kind()) {
            case PieceKind::PAWN:
                count += grid.pawn(*p, x, y);
                break;
            case PieceKind::KNIGHT:
                count += grid.steps(x, y, side, KNIGHT_JUMPS);
                break;
            case PieceKind::BISHOP:
                count += grid.lines(x, y, side, BISHOP_LINES);
                break;
            case PieceKind::ROOK:
                count += grid.lines(x, y, side, ROOK_LINES);
                break;
            case PieceKind::QUEEN:
                count += grid.lines(x, y, side, ROOK_LINES) + grid.lines(x, y, side, BISHOP_LINES);
                break;
            case PieceKind::KING:
                // Castling needs the check test, so it is never listed without it.
                count += grid.steps(x, y, side, KING_STEPS);
                break;
            case PieceKind::CHANCELLOR:
                count += grid.lines(x, y, side, ROOK_LINES) + grid.steps(x, y, side, KNIGHT_JUMPS);
                break;
            case PieceKind::ARCHBISHOP:
                count
                    += grid.lines(x, y, side, BISHOP_LINES) + grid.steps(x, y, side, KNIGHT_JUMPS);
                break;
            }
        }
    }
    return count;
}

int countQueenLines(const Board& board, Position from, Side side)
{
    const Grid grid(board);
    return grid.lines(from.x, from.y, side, ROOK_LINES)
        + grid.lines(from.x, from.y, side, BISHOP_LINES);
}

} // namespace chess::ai
