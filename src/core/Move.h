#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/Piece.h"
#include "core/Position.h"

namespace chess {

// One turn as a chain of primitive actions: relocate (origin and destination), remove (origin
// only) or create (destination only, with the kind and side of the new piece). A value type:
// the head link is held inline, further links (castling's rook, en passant's removal, the
// promotion's remove and create) in m_next, and copying a move copies its whole chain.
// `captured` is written by the board that executes the link, in the copy that board keeps in
// its history, and read back by that board's undo.
class Move
{
public:
    Move(Position orig, Position dest)
        : m_origin(orig)
        , m_dest(dest)
    {}
    static Move remove(Position origin);
    static Move create(Position dest, std::optional<PieceKind> replacement, Side replacementSide);

    Move(const Move& other);
    Move& operator=(const Move& other);
    Move(Move&&) noexcept = default;
    Move& operator=(Move&&) noexcept = default;
    ~Move() = default;

    std::optional<Position> getOrigin() const { return m_origin; }
    std::optional<Position> getDest() const { return m_dest; }
    bool isRelocate() const { return m_origin && m_dest; }
    bool isRemove() const { return m_origin && !m_dest; }
    bool isCreate() const { return !m_origin; }

    const Move* getNext() const { return m_next.get(); }
    Move* getNext() { return m_next.get(); }
    // Replaces everything after this link with `next` and its own chain.
    void setNext(Move next) { m_next = std::make_unique<Move>(std::move(next)); }

    Piece* getCaptured() const { return m_captured; }
    void setCaptured(Piece* piece) { m_captured = piece; }

    std::optional<PieceKind> getReplacement() const { return m_replacement; }
    void setReplacement(std::optional<PieceKind> kind) { m_replacement = kind; }
    Side getReplacementSide() const { return m_replacementSide; }
    void setReplacementSide(Side side) { m_replacementSide = side; }

    // The kind a later link of the chain creates: what a promotion makes of the pawn.
    std::optional<PieceKind> promotion() const;

    // Number of links in the chain.
    int length() const;

    // Origin then destination of the head link, "null" for an absent square: "e2e4", "e5null".
    std::string toString() const;

    // Same squares, kinds and sides link by link (captured pieces are not compared).
    bool sameActions(const Move& other) const;

private:
    Move() = default;

    std::optional<Position> m_origin;
    std::optional<Position> m_dest;
    Piece* m_captured = nullptr;
    std::unique_ptr<Move> m_next;
    std::optional<PieceKind> m_replacement;
    Side m_replacementSide = Side::WHITE;
};

} // namespace chess
