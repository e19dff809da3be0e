#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/Move.h"

namespace chess {

class Board;

// An ordered list of moves bound to one board. The three insertion operations judge a
// candidate by what stands on its destination and, with the check flag on, by a legality
// trial: the move is really applied to the bound board, `check` is asked, and it is taken
// back. Moves are held by value, contiguously; the list does not own the board.
class MoveList
{
public:
    explicit MoveList(Board& verifyBoard, bool checkCheck = true)
        : m_board(&verifyBoard)
        , m_check(checkCheck)
    {}

    // Onto an empty square only. False when the destination blocks travel (off the board or
    // occupied); true otherwise, whether or not the move was legal and appended.
    bool addMove(Move move);
    // Onto an empty square or an enemy piece. False when the destination blocks travel.
    bool addCapture(Move move);
    // Onto an enemy piece only; true only when the move was appended.
    bool addCaptureOnly(Move move);

    void add(Move move) { m_moves.push_back(std::move(move)); }
    void addAll(const MoveList& other);

    bool containsDest(Position pos) const;
    const Move* getMoveByDest(Position dest) const;
    std::optional<Move> pop();
    void dropLast() { m_moves.pop_back(); }
    const Move* peek() const { return m_moves.empty() ? nullptr : &m_moves.back(); }
    Move* peek() { return m_moves.empty() ? nullptr : &m_moves.back(); }

    std::size_t size() const { return m_moves.size(); }
    bool isEmpty() const { return m_moves.empty(); }
    const Move& get(std::size_t index) const { return m_moves[index]; }
    Move& get(std::size_t index) { return m_moves[index]; }
    void remove(std::size_t index) { m_moves.erase(m_moves.begin() + static_cast<long>(index)); }
    void clear() { m_moves.clear(); }
    void reserve(std::size_t n) { m_moves.reserve(n); }

    template <class Generator> void shuffle(Generator&& random)
    {
        std::shuffle(m_moves.begin(), m_moves.end(), random);
    }

    auto begin() const { return m_moves.begin(); }
    auto end() const { return m_moves.end(); }
    auto begin() { return m_moves.begin(); }
    auto end() { return m_moves.end(); }

    Board& board() const { return *m_board; }
    bool checking() const { return m_check; }

private:
    friend class Board; // allMoves generates with trials, then hands the list out unchecked

    bool causesCheck(const Move& move);

    Board* m_board;
    bool m_check;
    std::vector<Move> m_moves;
};

} // namespace chess
