#include "core/Board.h"

#include "boards/BoardFactory.h"
#include "core/BoardListener.h"
#include "pieces/PieceFactory.h"

#include <cassert>

namespace chess {

namespace {

std::size_t sideIndex(Side side)
{
    return side == Side::WHITE ? 0 : 1;
}

constexpr bool movesLikeRook(PieceKind kind)
{
    return kind == PieceKind::ROOK || kind == PieceKind::QUEEN || kind == PieceKind::CHANCELLOR;
}

constexpr bool movesLikeBishop(PieceKind kind)
{
    return kind == PieceKind::BISHOP || kind == PieceKind::QUEEN || kind == PieceKind::ARCHBISHOP;
}

constexpr bool jumpsLikeKnight(PieceKind kind)
{
    return kind == PieceKind::KNIGHT || kind == PieceKind::CHANCELLOR
        || kind == PieceKind::ARCHBISHOP;
}

} // namespace

Board::Board() : m_history(*this, true)
{
}

Board::~Board() = default;

void Board::clear()
{
    m_grid.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), nullptr);
}

void Board::setPiece(Position pos, Piece* p)
{
    assert(inRange(pos));
    m_grid[index(pos)] = p;
    if (!p)
        return;
    p->setPosition(pos);
    p->setBoard(this);
    if (p->kind() == PieceKind::KING) {
        auto& kings = m_kings[sideIndex(p->getSide())];
        if (std::find(kings.begin(), kings.end(), p) == kings.end())
            kings.push_back(p);
    }
}

Piece* Board::place(Position pos, std::unique_ptr<Piece> piece)
{
    Piece* p = piece.get();
    m_pieces.push_back(std::move(piece));
    setPiece(pos, p);
    return p;
}

void Board::move(const Move& move)
{
    auto guard = guardTransaction();
    m_history.add(move);
    execMove(*m_history.peek());
    callListeners();
}

void Board::undo()
{
    auto guard = guardTransaction();
    if (Move* last = m_history.peek()) {
        execUndo(*last);
        m_history.pop();
    }
    callListeners();
}

void Board::execMove(Move& move)
{
    for (Move* link = &move; link; link = link->getNext()) {
        if (link->isRelocate()) {
            const Position origin = *link->getOrigin();
            const Position dest = *link->getDest();
            Piece* mover = getPiece(origin);
            assert(mover && "a relocate needs a piece on its origin");
            link->setCaptured(getPiece(dest));
            setPiece(dest, mover);
            m_grid[index(origin)] = nullptr;
            mover->incMoved();
        } else if (link->isRemove()) {
            const Position origin = *link->getOrigin();
            link->setCaptured(getPiece(origin));
            m_grid[index(origin)] = nullptr;
        } else {
            const Position dest = *link->getDest();
            std::unique_ptr<Piece> created;
            if (auto kind = link->getReplacement())
                created = PieceFactory::create(kindName(*kind), link->getReplacementSide());
            if (created)
                place(dest, std::move(created));
            else
                setPiece(dest, nullptr);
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
        Move* link = links[--count];
        if (link->isRelocate()) {
            const Position origin = *link->getOrigin();
            const Position dest = *link->getDest();
            Piece* mover = getPiece(dest);
            setPiece(origin, mover);
            setPiece(dest, link->getCaptured());
            mover->decMoved();
        } else if (link->isRemove()) {
            setPiece(*link->getOrigin(), link->getCaptured());
        } else {
            const Position dest = *link->getDest();
            Piece* created = getPiece(dest);
            setPiece(dest, nullptr);
            // Transactions undo in reverse order, so a piece this link created is the newest.
            if (created && !m_pieces.empty() && m_pieces.back().get() == created)
                m_pieces.pop_back();
        }
    }
}

void Board::callListeners()
{
    for (BoardListener* listener : m_listeners)
        listener->boardChange();
}

void Board::addBoardListener(BoardListener* listener)
{
    m_listeners.push_back(listener);
}

std::unique_ptr<Board> Board::copy() const
{
    std::unique_ptr<Board> fresh = BoardFactory::create(kind());
    for (const Move& move : m_history)
        fresh->move(move);
    return fresh;
}

std::optional<Position> Board::findKing(Side side) const
{
    // The first king of the side in scan order (rows from 0, then columns from 0) that stands
    // on the grid; normally there is exactly one candidate.
    std::optional<Position> found;
    for (const Piece* king : m_kings[sideIndex(side)]) {
        const Position pos = king->getPosition();
        if (king->getBoard() != this || !inRange(pos) || getPiece(pos) != king)
            continue;
        if (!found || pos.compareTo(*found) < 0)
            found = pos;
    }
    return found;
}

MoveList Board::allMoves(Side side, bool check)
{
    MoveList list(*this, check);
    list.reserve(64);
    allMoves(side, check, list);
    return list;
}

void Board::allMoves(Side side, bool check, MoveList& list)
{
    // Every piece appends straight into one list, which leaves with its check flag off.
    assert(&list.board() == this);
    list.clear();
    list.m_check = check;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            Piece* p = m_grid[index(Position(x, y))];
            if (p && p->getSide() == side)
                p->addMoves(list);
        }
    }
    list.m_check = false;
}

bool Board::isAttacked(Position pos, Side attacker) const
{
    auto holds = [&](Position from, auto&& test) {
        if (!inRange(from))
            return false;
        const Piece* p = getPiece(from);
        return p && p->getSide() == attacker && test(p->kind());
    };

    // A pawn of the attacker captures one row further in its own direction.
    const int pawnDirection = attacker == Side::WHITE ? 1 : -1;
    auto isPawn = [](PieceKind k) { return k == PieceKind::PAWN; };
    if (holds(Position(pos, -1, -pawnDirection), isPawn)
        || holds(Position(pos, 1, -pawnDirection), isPawn))
        return true;

    static constexpr std::array<std::array<int, 2>, 8> JUMPS = {
        {{1, 2}, {2, 1}, {-2, 1}, {-2, -1}, {2, -1}, {1, -2}, {-1, -2}, {-1, 2}}};
    for (const auto& [dx, dy] : JUMPS) {
        if (holds(Position(pos, dx, dy), jumpsLikeKnight))
            return true;
    }

    auto isKing = [](PieceKind k) { return k == PieceKind::KING; };
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dx || dy) && holds(Position(pos, dx, dy), isKing))
                return true;
        }
    }

    auto slides = [&](int dx, int dy, bool (*test)(PieceKind)) {
        Position at(pos, dx, dy);
        while (inRange(at)) {
            if (const Piece* p = getPiece(at))
                return p->getSide() == attacker && test(p->kind());
            at = Position(at, dx, dy);
        }
        return false;
    };
    return slides(-1, 0, movesLikeRook) || slides(1, 0, movesLikeRook)
        || slides(0, -1, movesLikeRook) || slides(0, 1, movesLikeRook)
        || slides(-1, -1, movesLikeBishop) || slides(1, 1, movesLikeBishop)
        || slides(-1, 1, movesLikeBishop) || slides(1, -1, movesLikeBishop);
}

} // namespace chess
