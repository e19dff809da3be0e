/*
 * Holds a board's pieces, squares and history and plays moves on them. Every piece is owned by the
 * m_pieces arena, and m_grid points at pieces by square. A padded grid of square codes feeds the
 * pointer-free attack test. setUp rebuilds everything from a Setup record. Moves go through
 * trialMove and execMove, which store captured pieces in the history's own links so execUndo can
 * put them back tail first. move and undo add listener calls to the trial versions, and copy
 * rebuilds a board by replaying the history onto a fresh board made from setup().
 */
#include "core/Board.h"

#include <cassert>

#include "boards/BoardFactory.h"
#include "core/AttackTest.h"
#include "core/BoardListener.h"
#include "pieces/PieceFactory.h"

namespace chess {

namespace {

    // What a board holds before it is set up: nothing, White to move.
    const std::shared_ptr<const Setup>& noSetup()
    {
        // One record with no pieces, shared by every board until its setUp runs.
        static const std::shared_ptr<const Setup> none = std::make_shared<const Setup>();
        return none;
    }

} // namespace

Board::Board(Promotions promotions)
    : m_history(*this, true)
    , m_setup(noSetup())
    , m_promotions(promotions)
{}

std::span<const PieceKind> Board::allPromotionKinds() const
{
    static constexpr PieceKind KINDS[]
        = { PieceKind::QUEEN, PieceKind::ROOK, PieceKind::BISHOP, PieceKind::KNIGHT };
    return KINDS;
}

Board::~Board() = default;

void Board::clear()
{
    const std::size_t squares
        = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    m_grid.assign(squares, nullptr);
    m_kingCount = { 0, 0 };
    m_hash = 0;
    // Only while there is no history: squares cleared before play count as hand placement, which
    // setup() and trialMove turn into a new set-up record.
    if (m_history.isEmpty())
        m_setupChanged = true;
    // The code grid is padded with OFF squares around the playing area (BORDER rows above and
    // below), so scans leaving the board meet OFF, not EMPTY.
    m_codes.assign(static_cast<std::size_t>(codeStride() * (m_height + 2 * SquareCode::BORDER)),
        SquareCode::OFF);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x)
            m_codes[static_cast<std::size_t>(codeIndex(x, y))] = SquareCode::EMPTY;
    }
    const int stride = codeStride();
    // Knight jumps are column plus row times stride. For example, 1 + 2 * stride is one column
    // right and two rows higher.
    m_jumpOffsets = { 1 + 2 * stride, 2 + stride, -2 + stride, -2 - stride, 2 - stride,
        1 - 2 * stride, -1 - 2 * stride, -1 + 2 * stride };
    // Rook lines first, then bishop lines.
    m_lineOffsets = { -1, 1, -stride, stride, -1 - stride, 1 + stride, -1 + stride, 1 - stride };
}

void Board::putPiece(Position pos, Piece* p)
{
    // The square must be on the board. The piece learns its square and board, while a null only
    // empties the square.
    assert(inRange(pos));
    putSquare(pos, p);
    if (!p)
        return;
    p->setPosition(pos);
    p->setBoard(this);
}

// The arena takes ownership. The returned pointer stays valid until a later setUp clears the
// arena.
Piece* Board::place(Position pos, std::unique_ptr<Piece> piece)
{
    Piece* p = piece.get();
    m_pieces.push_back(std::move(piece));
    setPiece(pos, p);
    return p;
}

void Board::setUp(std::shared_ptr<const Setup> setup)
{
    // Not kind(): the concrete boards set themselves up from their constructors.
    assert(setup && setup->width > 0 && setup->height > 0);
    // The size must suit the kind: EMPTY may be any size, GOTHIC is 10x8, and any other kind is
    // 8x8.
    assert(setup->kind == BoardKind::EMPTY
        || (setup->height == 8 && setup->width == (setup->kind == BoardKind::GOTHIC ? 10 : 8)));
    auto guard = guardTransaction();
    // The history's records point at pieces of the arena: both go together.
    m_history.clear();
    m_pieces.clear();
    m_width = setup->width;
    m_height = setup->height;
    // clear() runs with the history already empty and so sets m_setupChanged. It is reset below
    // because these pieces come from the record itself.
    clear();
    m_pieces.reserve(setup->pieces.size());
    for (const SetupPiece& placed : setup->pieces) {
        assert(inRange(placed.square));
        std::unique_ptr<Piece> piece = PieceFactory::create(placed.kind, placed.side);
        // Restoring the move counter lets castlingRights treat pieces that moved in the record as
        // moved.
        piece->setMoveCounter(placed.moved);
        putPiece(placed.square, piece.get());
        m_pieces.push_back(std::move(piece));
    }
    m_setup = std::move(setup);
    m_setupChanged = false;
    // Listeners hear one change for the whole set-up.
    callListeners();
}

std::shared_ptr<const Setup> Board::setup() const
{
    // Each call builds a new record while hand placement is pending; otherwise it returns the
    // shared record without a copy.
    return m_setupChanged ? std::make_shared<const Setup>(placedSetup()) : m_setup;
}

Setup Board::placedSetup() const
{
    // Starting from the current record carries over fields other than kind, size and pieces, such
    // as its halfmove clock.
    Setup placed = *m_setup;
    placed.kind = kind();
    placed.width = m_width;
    placed.height = m_height;
    placed.pieces.clear();
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (const Piece* p = getPiece(Position(x, y)))
                placed.pieces.push_back(
                    { Position(x, y), p->kind(), p->getSide(), p->moveCounter() });
        }
    }
    return placed;
}

void Board::move(const Move& move)
{
    auto guard = guardTransaction();
    // The trial versions notify no one; only move and undo call the listeners.
    trialMove(move);
    callListeners();
}

void Board::undo()
{
    auto guard = guardTransaction();
    trialUndo();
    callListeners();
}

void Board::trialMove(const Move& move)
{
    auto guard = guardTransaction();
    // Pieces placed by hand become the set-up position once play starts.
    if (m_setupChanged) [[unlikely]] {
        // Hand placement is frozen into a record before the first move, so copy() can rebuild this
        // position and replay the history onto it.
        m_setup = std::make_shared<const Setup>(placedSetup());
        m_setupChanged = false;
    }
    m_history.add(move);
    // The history's stored copy is executed, not `move`, so captured pieces are written into the
    // link that execUndo later reads.
    execMove(*m_history.peek());
}

void Board::trialUndo()
{
    auto guard = guardTransaction();
    // Undo with an empty history does nothing.
    if (Move* last = m_history.peek()) {
        execUndo(*last);
        m_history.dropLast();
    }
}

void Board::execMove(Move& move)
{
    for (Move* link = &move; link; link = link->getNext()) {
        if (link->isRelocate()) {
            const Position origin = *link->getOrigin();
            const Position dest = *link->getDest();
            Piece* mover = getPiece(origin);
            assert(mover && "a relocate needs a piece on its origin");
            // The piece on the destination, or null, is kept in the link and stays owned by the
            // arena, so undo can put it back.
            link->setCaptured(getPiece(dest));
            putPiece(dest, mover);
            putSquare(origin, nullptr);
            mover->incMoved();
        } else if (link->isRemove()) {
            const Position origin = *link->getOrigin();
            link->setCaptured(getPiece(origin));
            // The removed piece stays in the arena, and the link remembers it for undo.
            putSquare(origin, nullptr);
        } else {
            const Position dest = *link->getDest();
            std::unique_ptr<Piece> created;
            // A created piece joins the arena, and a link with no replacement kind only empties
            // the destination.
            if (auto kind = link->getReplacement())
                created = PieceFactory::create(*kind, link->getReplacementSide());
            if (created) {
                putPiece(dest, created.get());
                m_pieces.push_back(std::move(created));
            } else {
                putPiece(dest, nullptr);
            }
        }
    }
}

void Board::execUndo(Move& move)
{
    // Links are taken back tail first, so collect them; chains are at most three long.
    std::array<Move*, 8> links {};
    std::size_t count = 0;
    for (Move* link = &move; link && count < links.size(); link = link->getNext())
        links[count++] = link;
    while (count > 0) {
        // A three-link chain is undone from its third link back to its first, the reverse of
        // execMove.
        Move* link = links[--count];
        if (link->isRelocate()) {
            const Position origin = *link->getOrigin();
            const Position dest = *link->getDest();
            Piece* mover = getPiece(dest);
            putPiece(origin, mover);
            // The destination gets back whatever the relocate found there, null when nothing was
            // taken, and decMoved mirrors the incMoved in execMove.
            putPiece(dest, link->getCaptured());
            mover->decMoved();
        } else if (link->isRemove()) {
            putPiece(*link->getOrigin(), link->getCaptured());
        } else {
            const Position dest = *link->getDest();
            Piece* created = getPiece(dest);
            putPiece(dest, nullptr);
            // Transactions undo in reverse order, so a piece this link created is the newest.
            if (created && !m_pieces.empty() && m_pieces.back().get() == created)
                m_pieces.pop_back();
        }
    }
}

void Board::callListeners()
{
    // Listeners are called in the order they were added.
    for (BoardListener* listener : m_listeners)
        listener->boardChange();
}

void Board::addBoardListener(BoardListener* listener)
{
    m_listeners.push_back(listener);
}

std::unique_ptr<Board> Board::copy(Promotions promotions) const
{
    // The copy starts from setup(), which includes any hand placement, then replays every move
    // through move(). Captured pieces and move counters are therefore rebuilt, not shared with
    // this board.
    std::unique_ptr<Board> fresh = BoardFactory::create(setup(), promotions);
    for (const Move& move : m_history)
        fresh->move(move);
    return fresh;
}

std::optional<Position> Board::findKing(Side side) const
{
    const std::size_t slot = kingSlot(side);
    const int kings = m_kingCount[slot];
    if (kings == 0)
        return std::nullopt;
    // Fast path: with exactly one king, the cached square is used only if its code still shows
    // this side's king. Otherwise the scan runs, so with two white kings the one with the lowest
    // row, then lowest column, wins.
    if (kings == 1) {
        const Position last = m_kingSquare[slot];
        if (m_codes[static_cast<std::size_t>(codeIndex(last.x, last.y))]
            == SquareCode::of(PieceKind::KING, side))
            return last;
    }
    // Several kings (a set-up board): the first in scan order, rows from 0, then columns.
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Piece* p = m_grid[index(Position(x, y))];
            if (p && p->kind() == PieceKind::KING && p->getSide() == side)
                return Position(x, y);
        }
    }
    return std::nullopt;
}

MoveList Board::allMoves(Side side, bool check)
{
    MoveList list(*this, check);
    // Room for 64 moves up front.
    list.reserve(64);
    allMoves(side, check, list);
    return list;
}

void Board::allMoves(Side side, bool check, MoveList& list)
{
    // Every piece appends straight into one list, which leaves with its check flag off.
    assert(&list.board() == this);
    list.clear();
    // Any earlier moves are cleared, and the check flag is on only while the pieces append their
    // moves, so the list always leaves with it off.
    list.m_check = check;
    forEachPiece(side, [&list](Piece& p) { p.addMoves(list); });
    list.m_check = false;
}

bool Board::isAttacked(Position pos, Side attacker) const
{
    // The pointer is aimed at this square's code, and isAttackedOnCodes reaches its neighbours
    // through the offsets set in clear().
    return isAttackedOnCodes(m_codes.data() + codeIndex(pos.x, pos.y), codeStride(), m_jumpOffsets,
        m_lineOffsets, attacker);
}

} // namespace chess
