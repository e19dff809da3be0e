#include "ai/Mailbox.h"

#include <bit>

#include "core/Move.h"
#include "fast/CodeBoard.h"

namespace chess::ai {

namespace {

    // The high bit of each byte of `word` that is not zero.
    std::uint64_t occupiedBytes(std::uint64_t word)
    {
        constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
        return (word | ((word & low7) + low7)) & ~low7;
    }

    std::size_t sideIndex(Side side)
    {
        return side == Side::WHITE ? 0 : 1;
    }

    int rowsOf(const Board& board)
    {
        return board.getHeight();
    }

    int rowsOf(const fast::CodeBoard& board)
    {
        return board.height();
    }

    bool pawnMoved(const Board& board, int x, int y, int)
    {
        return board.getPiece(Position(x, y))->moved();
    }

    bool pawnMoved(const fast::CodeBoard& board, int, int, int cell)
    {
        return board.moved(cell);
    }

} // namespace

[[gnu::always_inline]] inline int Mailbox::lines(
    int from, std::uint8_t enemy, const int* dirs, int count) const
{
    int moves = 0;
    for (int i = 0; i < count; ++i) {
        const int d = dirs[i];
        int at = from + d;
        std::uint8_t c;
        while ((c = m_cells[at]) == SquareCode::EMPTY) {
            ++moves;
            at += d;
        }
        moves += (c & enemy) != 0;
    }
    return moves;
}

[[gnu::always_inline]] inline int Mailbox::jumps(
    int from, std::uint8_t own, const int* dirs, int count) const
{
    const std::uint8_t blocked = own | SquareCode::OFF;
    int moves = 0;
    for (int i = 0; i < count; ++i)
        moves += (m_cells[from + dirs[i]] & blocked) == 0;
    return moves;
}

[[gnu::always_inline]] inline int Mailbox::pawn(int from, bool unmoved, Side side, int stride) const
{
    const int up = side == Side::WHITE ? stride : -stride;
    const std::uint8_t enemy = SquareCode::sideBit(Piece::opposite(side));
    int moves = 0;
    // The double advance only over an open first square: a blocked one ends the pawn's walk.
    if (m_cells[from + up] == SquareCode::EMPTY) {
        ++moves;
        if (m_cells[from + 2 * up] == SquareCode::EMPTY && unmoved)
            ++moves;
    }
    moves += (m_cells[from + up - 1] & enemy) != 0;
    moves += (m_cells[from + up + 1] & enemy) != 0;
    for (int i = 0; i < m_passantCount; ++i)
        moves += m_passantPawns[static_cast<std::size_t>(i)] == from;
    return moves;
}

void Mailbox::load(const Board& board, const PieceValues& values)
{
    loadFrom(board, values);
}

void Mailbox::load(const fast::CodeBoard& board, const PieceValues& values)
{
    loadFrom(board, values);
}

template <class Source> void Mailbox::loadFrom(const Source& board, const PieceValues& values)
{
    const int width = board.codeStride() - 2 * SquareCode::BORDER;
    m_lineOffsets = board.lineOffsets().data();
    m_cells = board.squareCodes();
    m_stride = board.codeStride();
    findPassantPawns(board);
    // The two usual widths get the steps as constants.
    if (width == 8)
        scan<8 + 2 * SquareCode::BORDER>(board, values);
    else if (width == 10)
        scan<10 + 2 * SquareCode::BORDER>(board, values);
    else
        scan<0>(board, values);
}

template <int STRIDE, class Source>
void Mailbox::scan(const Source& board, const PieceValues& values)
{
    const int width = board.codeStride() - 2 * SquareCode::BORDER;
    const int height = rowsOf(board);
    // The board's own offsets, as constants where the stride is known at compile time.
    const int s = STRIDE > 0 ? STRIDE : m_stride;
    const std::array<int, 8> queenDirs = STRIDE > 0
        ? std::array<int, 8> { -1, 1, -s, s, -1 - s, 1 + s, -1 + s, 1 - s }
        : board.lineOffsets();
    const std::array<int, 8> knightDirs = STRIDE > 0 ? std::array<int, 8> { 1 + 2 * s, 2 + s,
        -2 + s, -2 - s, 2 - s, 1 - 2 * s, -1 - 2 * s, -1 + 2 * s }
                                                     : board.jumpOffsets();
    const int* rook = queenDirs.data();
    const int* bishop = queenDirs.data() + 4;
    const int* knight = knightDirs.data();
    std::array<int, 2> moves { 0, 0 };
    m_king = { -1, -1 };
    // The same additions in the same order as a scan of the board, so the sum is bit for bit
    // the one Evaluation::materialValue makes.
    double material = 0.0;
    for (int y = 0; y < height; ++y) {
        const int rowStart = board.codeIndex(0, y);
        for (int x0 = 0; x0 < width; x0 += 8) {
            // Eight squares at a time, visiting only the occupied ones, in scan order.
            std::uint64_t occupied = occupiedBytes(board.codeWord(x0, y));
            while (occupied != 0) {
                const int x = x0 + (std::countr_zero(occupied) >> 3);
                occupied &= occupied - 1;
                const int c = rowStart + x;
                const std::uint8_t code = m_cells[c];
                const Side side = (code & SquareCode::WHITE) ? Side::WHITE : Side::BLACK;
                const std::size_t si = sideIndex(side);
                const std::uint8_t own = code & (SquareCode::WHITE | SquareCode::BLACK);
                const std::uint8_t enemy = own ^ (SquareCode::WHITE | SquareCode::BLACK);
                const PieceKind kind = SquareCode::kindOf(code);
                material += values[static_cast<std::size_t>(kind)] * Piece::value(side);
                int& count = moves[si];
                switch (kind) {
                case PieceKind::PAWN:
                    count += pawn(c, !pawnMoved(board, x, y, c), side, s);
                    break;
                case PieceKind::KNIGHT:
                    count += jumps(c, own, knight, 8);
                    break;
                case PieceKind::BISHOP:
                    count += lines(c, enemy, bishop, 4);
                    break;
                case PieceKind::ROOK:
                    count += lines(c, enemy, rook, 4);
                    break;
                case PieceKind::QUEEN:
                    count += lines(c, enemy, rook, 8);
                    break;
                case PieceKind::KING:
                    // The eight steps are the queen's directions; castling needs the check test and
                    // is never listed without it.
                    count += jumps(c, own, rook, 8);
                    if (m_king[si] < 0)
                        m_king[si] = c;
                    break;
                case PieceKind::CHANCELLOR:
                    count += lines(c, enemy, rook, 4) + jumps(c, own, knight, 8);
                    break;
                case PieceKind::ARCHBISHOP:
                    count += lines(c, enemy, bishop, 4) + jumps(c, own, knight, 8);
                    break;
                }
            }
        }
    }
    m_material = material;
    m_moveCount = moves;
}

void Mailbox::findPassantPawns(const Board& board)
{
    // The last move relocated a pawn two rows straight ahead; every pawn of the other direction
    // beside its square may take it when the square it passed over is empty.
    // A set-up position names the square passed over instead.
    m_passantCount = 0;
    const Move* last = board.last();
    int d = 0; // the capturing pawns' direction
    Position t;
    if (!last) {
        const std::optional<Position> over = board.setupEnPassant();
        if (!over)
            return;
        d = board.sideToMove() == Side::WHITE ? 1 : -1;
        t = Position(*over, 0, -d);
        if (!board.inRange(t))
            return;
    } else {
        if (!last->getOrigin() || !last->getDest())
            return;
        const Position o = *last->getOrigin();
        t = *last->getDest();
        if (o.x != t.x || (o.y - t.y != 2 && o.y - t.y != -2) || !board.inRange(t))
            return;
        d = (o.y - t.y) / 2;
    }
    const int target = board.codeIndex(t.x, t.y);
    const std::uint8_t passed = m_cells[target];
    if (passed == SquareCode::EMPTY || SquareCode::kindOf(passed) != PieceKind::PAWN)
        return;
    addPassantPawns(target, d);
}

void Mailbox::findPassantPawns(const fast::CodeBoard& board)
{
    m_passantCount = 0;
    if (board.passantVictim() >= 0)
        addPassantPawns(board.passantVictim(), board.passantTaker() == Side::WHITE ? 1 : -1);
}

void Mailbox::addPassantPawns(int target, int direction)
{
    // The capturing pawns move in `direction`; they need the square the pawn passed over empty.
    if (m_cells[target + direction * m_stride] != SquareCode::EMPTY)
        return;
    const std::uint8_t capturer
        = SquareCode::of(PieceKind::PAWN, direction > 0 ? Side::WHITE : Side::BLACK);
    for (const int beside : { target - 1, target + 1 }) {
        if (m_cells[beside] == capturer)
            m_passantPawns[static_cast<std::size_t>(m_passantCount++)] = beside;
    }
}

int Mailbox::kingLines(Side side) const
{
    const int king = m_king[sideIndex(side)];
    if (king < 0)
        return -1;
    return lines(king, SquareCode::sideBit(Piece::opposite(side)), m_lineOffsets, 8);
}

} // namespace chess::ai
