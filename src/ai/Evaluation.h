#pragma once

#include <array>
#include <cstdint>

#include "core/Piece.h"

namespace chess {
class Board;
}

namespace chess::fast {
class CodeBoard;
}

namespace chess::ai {

// A value per piece kind, indexed by PieceKind.
using PieceValues = std::array<double, PIECE_KIND_COUNT>;

// The weights of the three evaluation terms.
struct Weights
{
    double material = 0.0;
    double safety = 0.0;
    double mobility = 0.0;
};

// The static evaluation of the computer player: material, king exposure and mobility, each
// seen from `side` whoever is to move, weighted and summed. valuate reads the board only, builds
// no move records and allocates nothing, so workers may share one instance. The three term
// functions are the plain definitions, on the rules' own move generators; valuate gives the
// same bits faster.
class Evaluation
{
public:
    Evaluation(const PieceValues& values, const Weights& weights, Side side);

    Side side() const { return m_side; }

    // material * wMaterial + safety * wSafety + mobility * wMobility, from left to right.
    double valuate(const Board& board) const;
    // The same value of a search's compact board.
    double valuate(const fast::CodeBoard& board) const;
    // Own material minus the other side's.
    double materialValue(const Board& board) const;
    // The opponent king's exposure minus the own king's.
    double kingInsafetyValue(Board& board) const;
    // Squares a queen on the king's square could reach (+infinity without a king).
    static double kingInsafetyValue(Board& board, Side side);
    // Own moves minus the opponent's, listed without the check test.
    double mobilityValue(Board& board) const;

private:
    template <class Source> double valuateFrom(const Source& board) const;
    double combine(double material, double kingSafety, double mobility) const;
    // Sum of value times side over the board, bit for bit as materialValue adds it.
    double boardMaterial(const fast::CodeBoard& board) const;

    PieceValues m_values;
    Weights m_weights;
    Side m_side;
    // Whether every value is a whole number of 2^-16 below 2^24, so that sums of them are exact
    // and the material may be counted kind by kind; the values in those units.
    bool m_exactMaterial = false;
    std::array<std::int64_t, PIECE_KIND_COUNT> m_scaledValues {};
};

} // namespace chess::ai
