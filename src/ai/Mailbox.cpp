#include "ai/Mailbox.h"

#include <cstring>

#include "core/Board.h"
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
    m_stride = width + 2;
    if (m_stride * (height + 4) > CAPACITY)
        return false;
    m_board = &board;
    std::memset(m_cells.data(), OFF, static_cast<std::size_t>(m_stride * (height + 4)));

    const int s = m_stride;
    m_queenDirs = { -1, 1, -s, s, -1 - s, 1 + s, -1 + s, 1 - s };
    m_knightDirs = { 1 + 2 * s, 2 + s, -2 + s, -2 - s, 2 - s, 1 - 2 * s, -1 - 2 * s, -1 + 2 * s };

    m_pieceCount = { 0, 0 };
    m_king = { -1, -1 };
    // The same additions in the same order as a scan of the board, so the sum is bit for bit
    // the one Evaluation::materialValue makes.
    double material = 0.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Piece* p = board.getPiece(Position(x, y));
            const int c = cell(x, y);
            if (!p) {
                m_cells[static_cast<std::size_t>(c)] = EMPTY;
                continue;
            }
            const Side side = p->getSide();
            const auto kind = static_cast<std::uint8_t>(p->kind());
            m_cells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(bitOf(side) | kind);
            const std::size_t si = sideIndex(side);
            m_pieces[si][static_cast<std::size_t>(m_pieceCount[si]++)] = { c, p };
            if (p->kind() == PieceKind::KING && m_king[si] < 0)
                m_king[si] = c;
            material += values[kind] * Piece::value(side);
        }
    }
    m_material = material;
    return true;
}

int Mailbox::lines(int from, std::uint8_t enemy, const int* dirs, int count) const
{
    int moves = 0;
    for (int i = 0; i < count; ++i) {
        const int d = dirs[i];
        int at = from + d;
        std::uint8_t c;
        while ((c = m_cells[static_cast<std::size_t>(at)]) == EMPTY) {
            ++moves;
            at += d;
        }
        moves += (c & enemy) != 0;
    }
    return moves;
}

int Mailbox::jumps(int from, std::uint8_t blocked, const int* dirs, int count) const
{
    int moves = 0;
    for (int i = 0; i < count; ++i)
        moves += (m_cells[static_cast<std::size_t>(from + dirs[i])] & blocked) == 0;
    return moves;
}

int Mailbox::pawn(const Entry& entry, Side side) const
{
    const int from = entry.cell;
    const int up = side == Side::WHITE ? m_stride : -m_stride;
    const std::uint8_t enemy = bitOf(Piece::opposite(side));
    int moves = 0;
    // The double advance only over an open first square: a blocked one ends the pawn's walk.
    if (m_cells[static_cast<std::size_t>(from + up)] == EMPTY) {
        ++moves;
        if (!entry.piece->moved() && m_cells[static_cast<std::size_t>(from + 2 * up)] == EMPTY)
            ++moves;
    }
    moves += (m_cells[static_cast<std::size_t>(from + up - 1)] & enemy) != 0;
    moves += (m_cells[static_cast<std::size_t>(from + up + 1)] & enemy) != 0;

    // En passant: the last move was a relocation from two rows ahead (in this pawn's
    // direction) straight onto a pawn's square beside this one.
    const Move* last = m_board->last();
    if (!last || !last->getOrigin() || !last->getDest())
        return moves;
    const Position o = *last->getOrigin();
    const Position t = *last->getDest();
    const Position here = entry.piece->getPosition();
    const int d = side == Side::WHITE ? 1 : -1;
    if (t.y != here.y || (t.x != here.x - 1 && t.x != here.x + 1) || o.x != t.x
        || o.y != t.y + 2 * d)
        return moves;
    const std::uint8_t passed = m_cells[static_cast<std::size_t>(cell(t.x, t.y))];
    if ((passed & (WHITE_BIT | BLACK_BIT))
        && (passed & KIND_MASK) == static_cast<int>(PieceKind::PAWN)
        && m_cells[static_cast<std::size_t>(cell(t.x, t.y + d))] == EMPTY)
        ++moves;
    return moves;
}

int Mailbox::countMoves(Side side) const
{
    const std::size_t si = sideIndex(side);
    const std::uint8_t enemy = bitOf(Piece::opposite(side));
    const std::uint8_t blocked = OFF | bitOf(side);
    const int* rook = m_queenDirs.data();
    const int* bishop = m_queenDirs.data() + 4;
    const int* knight = m_knightDirs.data();
    int moves = 0;
    for (int i = 0; i < m_pieceCount[si]; ++i) {
        const Entry& entry = m_pieces[si][static_cast<std::size_t>(i)];
        const int from = entry.cell;
        switch (entry.piece->kind()) {
        case PieceKind::PAWN:
            moves += pawn(entry, side);
            break;
        case PieceKind::KNIGHT:
            moves += jumps(from, blocked, knight, 8);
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
            moves += jumps(from, blocked, rook, 8);
            break;
        case PieceKind::CHANCELLOR:
            moves += lines(from, enemy, rook, 4) + jumps(from, blocked, knight, 8);
            break;
        case PieceKind::ARCHBISHOP:
            moves += lines(from, enemy, bishop, 4) + jumps(from, blocked, knight, 8);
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
    return lines(king, bitOf(Piece::opposite(side)), m_queenDirs.data(), 8);
}

} // namespace chess::ai
