#include "ai/Mailbox.h"

#include "core/Move.h"

namespace chess::ai {

namespace {

    std::size_t sideIndex(Side side)
    {
        return side == Side::WHITE ? 0 : 1;
    }

} // namespace

bool Mailbox::load(const Board& board, const PieceValues& values)
{
    const int width = board.getWidth();
    const int height = board.getHeight();
    m_board = &board;
    m_cells = board.squareCodes();
    const int s = board.codeStride();
    m_stride = s;
    m_queenDirs = { -1, 1, -s, s, -1 - s, 1 + s, -1 + s, 1 - s };
    m_knightDirs = { 1 + 2 * s, 2 + s, -2 + s, -2 - s, 2 - s, 1 - 2 * s, -1 - 2 * s, -1 + 2 * s };

    m_pieceCount = { 0, 0 };
    m_king = { -1, -1 };
    // The same additions in the same order as a scan of the board, so the sum is bit for bit
    // the one Evaluation::materialValue makes.
    double material = 0.0;
    for (int y = 0; y < height; ++y) {
        int c = board.codeIndex(0, y);
        for (int x = 0; x < width; ++x, ++c) {
            const std::uint8_t code = m_cells[c];
            if (code == SquareCode::EMPTY)
                continue;
            const Side side = (code & SquareCode::WHITE) ? Side::WHITE : Side::BLACK;
            const PieceKind kind = SquareCode::kindOf(code);
            const std::size_t si = sideIndex(side);
            if (m_pieceCount[si] == CAPACITY)
                return false;
            m_pieces[si][static_cast<std::size_t>(m_pieceCount[si]++)] = { c, x, y, kind };
            if (kind == PieceKind::KING && m_king[si] < 0)
                m_king[si] = c;
            material += values[static_cast<std::size_t>(kind)] * Piece::value(side);
        }
    }
    m_material = material;

    // En passant: the last move relocated a pawn two rows straight ahead; every pawn of the
    // other direction beside its square may take it when the square it passed over is empty.
    m_passantCount = 0;
    const Move* last = board.last();
    if (last && last->getOrigin() && last->getDest()) {
        const Position o = *last->getOrigin();
        const Position t = *last->getDest();
        const int d = (o.y - t.y) / 2; // the capturing pawns' direction
        const int target = board.inRange(t) ? board.codeIndex(t.x, t.y) : 0;
        if (o.x == t.x && (o.y - t.y == 2 || o.y - t.y == -2) && target
            && SquareCode::kindOf(m_cells[target]) == PieceKind::PAWN
            && (m_cells[target] & (SquareCode::WHITE | SquareCode::BLACK))
            && m_cells[target + d * s] == SquareCode::EMPTY) {
            const std::uint8_t capturer
                = SquareCode::of(PieceKind::PAWN, d > 0 ? Side::WHITE : Side::BLACK);
            for (const int beside : { target - 1, target + 1 }) {
                if (m_cells[beside] == capturer)
                    m_passantPawns[static_cast<std::size_t>(m_passantCount++)] = beside;
            }
        }
    }
    return true;
}

int Mailbox::lines(int from, std::uint8_t enemy, const int* dirs, int count) const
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

int Mailbox::jumps(int from, std::uint8_t own, const int* dirs, int count) const
{
    const std::uint8_t blocked = own | SquareCode::OFF;
    int moves = 0;
    for (int i = 0; i < count; ++i)
        moves += (m_cells[from + dirs[i]] & blocked) == 0;
    return moves;
}

int Mailbox::pawn(const Entry& entry, Side side) const
{
    const int from = entry.cell;
    const int up = side == Side::WHITE ? m_stride : -m_stride;
    const std::uint8_t enemy = SquareCode::sideBit(Piece::opposite(side));
    int moves = 0;
    // The double advance only over an open first square: a blocked one ends the pawn's walk.
    if (m_cells[from + up] == SquareCode::EMPTY) {
        ++moves;
        if (m_cells[from + 2 * up] == SquareCode::EMPTY
            && !m_board->getPiece(Position(entry.x, entry.y))->moved())
            ++moves;
    }
    moves += (m_cells[from + up - 1] & enemy) != 0;
    moves += (m_cells[from + up + 1] & enemy) != 0;
    for (int i = 0; i < m_passantCount; ++i)
        moves += m_passantPawns[static_cast<std::size_t>(i)] == from;
    return moves;
}

int Mailbox::countMoves(Side side) const
{
    const std::size_t si = sideIndex(side);
    const std::uint8_t own = SquareCode::sideBit(side);
    const std::uint8_t enemy = SquareCode::sideBit(Piece::opposite(side));
    const int* rook = m_queenDirs.data();
    const int* bishop = m_queenDirs.data() + 4;
    const int* knight = m_knightDirs.data();
    int moves = 0;
    for (int i = 0; i < m_pieceCount[si]; ++i) {
        const Entry& entry = m_pieces[si][static_cast<std::size_t>(i)];
        const int from = entry.cell;
        switch (entry.kind) {
        case PieceKind::PAWN:
            moves += pawn(entry, side);
            break;
        case PieceKind::KNIGHT:
            moves += jumps(from, own, knight, 8);
            break;
        case PieceKind::BISHOP:
            moves += lines(from, enemy, bishop, 4);
            break;
        case PieceKind::ROOK:
            moves += lines(from, enemy, rook, 4);
            break;
        case PieceKind::QUEEN:
            moves += lines(from, enemy, rook, 8);
            break;
        case PieceKind::KING:
            // The eight steps are the queen's directions; castling needs the check test and is
            // never listed without it.
            moves += jumps(from, own, rook, 8);
            break;
        case PieceKind::CHANCELLOR:
            moves += lines(from, enemy, rook, 4) + jumps(from, own, knight, 8);
            break;
        case PieceKind::ARCHBISHOP:
            moves += lines(from, enemy, bishop, 4) + jumps(from, own, knight, 8);
            break;
        }
    }
    return moves;
}

int Mailbox::kingLines(Side side) const
{
    const int king = m_king[sideIndex(side)];
    if (king < 0)
        return -1;
    return lines(king, SquareCode::sideBit(Piece::opposite(side)), m_queenDirs.data(), 8);
}

} // namespace chess::ai
