/*
 * Keeps a compact, bordered copy of a Board's square codes and changes it in place through make
 * and unmake. load fills every table from the Board: the codes, a moved flag per cell, each cell's
 * column and row, and the king counts and cells. On small boards it also fills the side, kind and
 * moved bit sets and the piece counts, and it derives the en passant state. make pushes an Undo
 * for each move and unmake pops it, so each unmake takes back the latest make. Plain moves use
 * relocate and restore, which flip the bit sets in one pass; special moves go through put cell by
 * cell.
 */
#include "fast/CodeBoard.h"

#include <algorithm>
#include <cassert>

#include "core/AttackTest.h"
#include "core/Move.h"

namespace chess::fast {

namespace {

    bool isKing(std::uint8_t code)
    {
        return code != SquareCode::EMPTY && code != SquareCode::OFF
            && SquareCode::kindOf(code) == PieceKind::KING;
    }

    Side sideOf(std::uint8_t code)
    {
        return (code & SquareCode::WHITE) ? Side::WHITE : Side::BLACK;
    }

} // namespace

void CodeBoard::load(const Board& board)
{
    m_width = board.getWidth();
    m_height = board.getHeight();
    m_stride = board.codeStride();
    // The copy includes the border rows above and below the board, stride times (height + 2 *
    // BORDER) cells, so the border codes come along with the board.
    const std::size_t cells
        = static_cast<std::size_t>(m_stride * (m_height + 2 * SquareCode::BORDER));
    const std::uint8_t* codes = board.squareCodes();
    m_cells.assign(codes, codes + cells);
    m_moved.assign(cells, 0);
    m_column.assign(cells, -1);
    m_row.assign(cells, -1);
    m_kingCount = { 0, 0 };
    m_kingCell = { -1, -1 };
    // A row takes 16 bits, so 16 columns by 8 rows fill all 128 bits of SquareBits; on a wider or
    // taller board hasBits stays false and every bit-set update is skipped.
    m_hasBits = m_width <= 16 && m_height <= 8;
    m_bitOf.assign(cells, -1);
    m_sideBits = {};
    m_kindBits = {};
    m_movedBits = 0;
    m_boardBits = 0;
    m_pieceCount = {};
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const auto c = static_cast<std::size_t>(codeIndex(x, y));
            m_column[c] = static_cast<std::int8_t>(x);
            m_row[c] = static_cast<std::int8_t>(y);
            if (m_hasBits) {
                m_bitOf[c] = static_cast<std::int8_t>(16 * y + x);
                m_boardBits |= SquareBits { 1 } << (16 * y + x);
            }
            const Piece* p = board.getPiece(Position(x, y));
            if (!p)
                continue;
            // The copied code is cleared first so that put sees an empty cell and only adds the
            // piece to the bit sets and counts.
            const std::uint8_t code = m_cells[c];
            m_cells[c] = SquareCode::EMPTY;
            put(c, code, p->moved() ? 1 : 0);
            // Every king raises its side's count, but only the first one found in scan order sets
            // the cached cell.
            if (p->kind() == PieceKind::KING) {
                const std::size_t s = slot(p->getSide());
                if (m_kingCount[s]++ == 0)
                    m_kingCell[s] = static_cast<int>(c);
            }
        }
    }
    m_jumpOffsets = board.jumpOffsets();
    m_lineOffsets = board.lineOffsets();
    const std::span<const PieceKind> promotions = board.promotionKinds();
    m_promotionCount = std::min(promotions.size(), m_promotionKinds.size());
    std::copy_n(promotions.begin(), m_promotionCount, m_promotionKinds.begin());
    m_undo.clear();
    m_undo.reserve(256);

    // En passant follows the last move when it advanced a pawn two squares straight: the pawns
    // moving against that advance may take it (the rule Pawn::addMoves reads off the history).
    setPassant(-1, Side::WHITE);
    const Move* last = board.last();
    if (last && last->isRelocate()) {
        const Position o = *last->getOrigin();
        const Position t = *last->getDest();
        // A pawn that moved toward row 0 gives a positive count: from row 6 to row 4 the count is
        // 2, and white becomes the taker.
        const int rows = o.y - t.y;
        const Piece* p = board.inRange(t) ? board.getPiece(t) : nullptr;
        if (o.x == t.x && (rows == 2 || rows == -2) && p && p->kind() == PieceKind::PAWN)
            setPassant(codeIndex(t.x, t.y), rows > 0 ? Side::WHITE : Side::BLACK);
    } else if (const std::optional<Position> over = board.setupEnPassant()) {
        // A set-up position names the square passed over; the passed pawn stands beyond it.
        const Side taker = board.sideToMove();
        // With white to move and the named square on row 5, the passed pawn stands on row 4, one
        // row further along its own advance.
        const Position passed(*over, 0, taker == Side::WHITE ? -1 : 1);
        if (board.inRange(passed))
            setPassant(codeIndex(passed.x, passed.y), taker);
    }
}

int CodeBoard::checkedKing(Side side) const
{
    const std::size_t s = slot(side);
    if (m_kingCount[s] == 0)
        return -1;
    const std::uint8_t king = SquareCode::of(PieceKind::KING, side);
    // The cached cell is used only when the side has one king and that cell still holds its code;
    // with several kings the cached cell may point at any of them.
    if (m_kingCount[s] == 1 && m_kingCell[s] >= 0 && code(m_kingCell[s]) == king)
        return m_kingCell[s];
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (code(codeIndex(x, y)) == king)
                return codeIndex(x, y);
        }
    }
    return -1;
}

bool CodeBoard::isAttacked(int cell, Side attacker) const
{
    return isAttackedOnCodes(
        m_cells.data() + cell, m_stride, m_jumpOffsets, m_lineOffsets, attacker);
}

void CodeBoard::noteKingLeaves(std::uint8_t code)
{
    if (isKing(code))
        --m_kingCount[slot(sideOf(code))];
}

void CodeBoard::noteKingArrives(std::uint8_t code, int cell)
{
    if (isKing(code)) {
        const std::size_t s = slot(sideOf(code));
        ++m_kingCount[s];
        m_kingCell[s] = cell;
    }
}

void CodeBoard::toggleBits(std::size_t from, std::size_t to, std::uint8_t mover,
    std::uint8_t captured, int capturedCountChange)
{
    const SquareBits f = bitOf(from);
    const SquareBits t = bitOf(to);
    // Using XOR lets make and unmake share this call. When mover and captured are the same kind,
    // that kind's bit on to flips twice and stays set, because one piece leaves that cell and the
    // other arrives.
    m_sideBits[slot(sideOf(mover))] ^= f | t;
    m_kindBits[static_cast<std::size_t>(SquareCode::kindOf(mover))] ^= f | t;
    if (captured != SquareCode::EMPTY) {
        const std::size_t s = slot(sideOf(captured));
        const auto k = static_cast<std::size_t>(SquareCode::kindOf(captured));
        m_sideBits[s] ^= t;
        m_kindBits[k] ^= t;
        m_pieceCount[s][k] += capturedCountChange;
    }
}

void CodeBoard::relocate(std::size_t from, std::size_t to, std::uint8_t mover)
{
    const std::uint8_t captured = m_cells[to];
    if (m_hasBits) {
        toggleBits(from, to, mover, captured, -1);
        m_movedBits = (m_movedBits & ~bitOf(from)) | bitOf(to);
    }
    m_cells[from] = SquareCode::EMPTY;
    m_moved[from] = 0;
    m_cells[to] = mover;
    m_moved[to] = 1;
}

void CodeBoard::restore(std::size_t from, std::size_t to, std::uint8_t mover, const Undo& undo)
{
    const std::uint8_t captured = undo.captured;
    if (m_hasBits) {
        toggleBits(from, to, mover, captured, +1);
        // Both bits are cleared and then set from the saved flags, because the board alone no
        // longer shows whether the pieces had moved before.
        m_movedBits &= ~(bitOf(from) | bitOf(to));
        if (undo.moverMoved)
            m_movedBits |= bitOf(from);
        if (undo.capturedMoved)
            m_movedBits |= bitOf(to);
    }
    m_cells[from] = mover;
    m_moved[from] = undo.moverMoved;
    m_cells[to] = captured;
    m_moved[to] = undo.capturedMoved;
}

void CodeBoard::make(const CompactMove& move)
{
    const std::size_t from = move.from;
    const std::size_t to = move.to;
    const std::uint8_t mover = m_cells[from];
    Undo undo { move, m_cells[to], m_moved[to], m_moved[from], 0, m_passantVictim, m_passantTaker };

    // The moving piece leaves and arrives; a king on the destination leaves with it.
    noteKingLeaves(m_cells[to]);
    relocate(from, to, mover);
    if (isKing(mover))
        m_kingCell[slot(sideOf(mover))] = static_cast<int>(to);
    // En passant lasts for one reply only: every move clears it, and only DOUBLE sets it again.
    setPassant(-1, Side::WHITE);

    switch (move.type) {
    case MoveType::NORMAL:
        break;
    case MoveType::DOUBLE:
        // A pawn that moved to a higher row is white's, so from row 1 to row 3 black becomes the
        // taker.
        setPassant(static_cast<int>(to), row(move.to) > row(move.from) ? Side::BLACK : Side::WHITE);
        break;
    case MoveType::PROMOTION:
        // The arrived pawn is removed and a new, unmoved piece created in its place.
        put(to, SquareCode::of(static_cast<PieceKind>(move.aux), sideOf(mover)), 0);
        break;
    case MoveType::PASSANT:
        undo.captured = m_cells[move.aux];
        undo.capturedMoved = m_moved[move.aux];
        put(move.aux, SquareCode::EMPTY, 0);
        break;
    case MoveType::CASTLE: {
        // The rook lands next to the king on the side the king came from. On width 8, a king
        // moving from column 4 to column 6 puts the rook on column 5, and a king moving to column
        // 2 puts it on column 3.
        const auto rookTo = static_cast<std::size_t>(move.to + (move.to > move.from ? -1 : 1));
        undo.rookMoved = m_moved[move.aux];
        put(rookTo, m_cells[move.aux], 1);
        put(move.aux, SquareCode::EMPTY, 0);
        break;
    }
    }
    m_undo.push_back(undo);
}

void CodeBoard::unmake()
{
    assert(!m_undo.empty());
    const Undo undo = m_undo.back();
    m_undo.pop_back();
    const CompactMove& move = undo.move;
    const std::size_t from = move.from;
    const std::size_t to = move.to;
    std::uint8_t mover = m_cells[to];
    setPassant(undo.passantVictim, undo.passantTaker);

    switch (move.type) {
    case MoveType::NORMAL:
    case MoveType::DOUBLE:
        // The common case in one pass over the bit sets.
        restore(from, to, mover, undo);
        if (isKing(mover))
            m_kingCell[slot(sideOf(mover))] = static_cast<int>(from);
        noteKingArrives(undo.captured, static_cast<int>(to));
        return;
    case MoveType::PROMOTION:
        // The pawn goes back to from, not the promoted piece. The shared path below then puts the
        // captured code on to, which takes the promoted piece out of the bit sets and counts.
        mover = SquareCode::of(PieceKind::PAWN, sideOf(mover));
        break;
    case MoveType::PASSANT:
        put(move.aux, undo.captured, undo.capturedMoved);
        put(to, SquareCode::EMPTY, 0);
        put(from, mover, undo.moverMoved);
        return;
    case MoveType::CASTLE: {
        const auto rookTo = static_cast<std::size_t>(move.to + (move.to > move.from ? -1 : 1));
        // The rook goes back before the king does. At width 6 or 7 the castle distance is 6 / 2 -
        // 2 = 1, so rookTo is the king's start cell, and it must be emptied before put(from,
        // mover).
        put(move.aux, m_cells[rookTo], undo.rookMoved);
        put(rookTo, SquareCode::EMPTY, 0);
        break;
    }
    }
    put(from, mover, undo.moverMoved);
    put(to, undo.captured, undo.capturedMoved);
    if (isKing(mover))
        m_kingCell[slot(sideOf(mover))] = static_cast<int>(from);
    noteKingArrives(undo.captured, static_cast<int>(to));
}

} // namespace chess::fast
