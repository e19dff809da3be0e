#pragma once

#include <array>

#include "core/Piece.h"

namespace chess {
class Board;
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
    Evaluation(const PieceValues& values, const Weights& weights, Side side)
        : m_values(values)
        , m_weights(weights)
        , m_side(side)
    {}

    Side side() const { return m_side; }

    // material * wMaterial + safety * wSafety + mobility * wMobility, from left to right.
    double valuate(const Board& board) const;
    // Own material minus the other side's.
    double materialValue(const Board& board) const;
    // The opponent king's exposure minus the own king's.
    double kingInsafetyValue(Board& board) const;
    // Squares a queen on the king's square could reach (+infinity without a king).
    static double kingInsafetyValue(Board& board, Side side);
    // Own moves minus the opponent's, listed without the check test.
    double mobilityValue(Board& board) const;

private:
    double combine(double material, double kingSafety, double mobility) const;

    PieceValues m_values;
    Weights m_weights;
    Side m_side;
};

} // namespace chess::ai
