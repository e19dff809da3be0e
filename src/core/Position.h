#pragma once

#include <compare>
#include <cstddef>
#include <string>

namespace chess {

// A square: column x from White's queen-side rook file, row y from White's home row. Never
// validated against a board; whether it lies on one is the board's question (inRange).
struct Position
{
    int x = 0;
    int y = 0;

    constexpr Position() = default;
    constexpr Position(int posX, int posY)
        : x(posX)
        , y(posY)
    {}
    constexpr Position(Position pos, int deltaX, int deltaY)
        : x(pos.x + deltaX)
        , y(pos.y + deltaY)
    {}

    constexpr int getX() const { return x; }
    constexpr int getY() const { return y; }

    constexpr bool operator==(const Position&) const = default;

    // Row-major: row 0 first, and within a row column 0 first. Only the sign is meaningful.
    constexpr int compareTo(Position other) const
    {
        return y != other.y ? y - other.y : x - other.x;
    }
    constexpr std::strong_ordering operator<=>(Position other) const
    {
        return compareTo(other) <=> 0;
    }

    constexpr int hashCode() const { return x ^ y; }

    // "e2": the letter a + x (wrapped to 16 bits, so any column has a character), then y + 1.
    std::string toString() const;
};

} // namespace chess

template <> struct std::hash<chess::Position>
{
    std::size_t operator()(chess::Position p) const noexcept
    {
        return static_cast<std::size_t>(p.hashCode());
    }
};
