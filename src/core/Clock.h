#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/Piece.h"

namespace chess {

using Millis = std::chrono::milliseconds;

// A time control: each side starts with `base`, gains `increment` after each of its moves, and
// with `movesPerPeriod` set gains `base` again after each such number of its moves.
struct TimeControl
{
    Millis base {};
    Millis increment {};
    int movesPerPeriod = 0; // 0: the whole game is one period

    bool operator==(const TimeControl&) const = default;

    // The PGN TimeControl tag's value in seconds: "300+5", "60", "40/5400+30".
    std::string pgnText() const;
    // Reads what pgnText writes (also "40/5400" and a decimal seconds part); nothing for "-",
    // "?" or a value that is not a time control.
    static std::optional<TimeControl> fromPgn(std::string_view text);
};

// Both sides' clock readings at one moment.
struct ClockReading
{
    Millis white {};
    Millis black {};

    bool operator==(const ClockReading&) const = default;
    Millis& of(Side side) { return side == Side::WHITE ? white : black; }
    Millis of(Side side) const { return side == Side::WHITE ? white : black; }
};

// A chess clock for two sides under one time control. At most one side's clock runs. Times are
// passed in, so the clock itself never looks at a real clock: callers pass a steady time.
// Not thread-safe: one owner.
class GameClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit GameClock(TimeControl control);

    const TimeControl& control() const { return m_control; }
    // The readings at `now`: the running side's time keeps falling, never below zero.
    ClockReading reading(TimePoint now) const;
    // Sets both readings; the running side's clock restarts from its reading at `now`.
    void setReading(ClockReading reading, TimePoint now);
    std::optional<Side> running() const { return m_running; }
    // Starts `side`'s clock (stopping the other's); stop() halts both.
    void start(Side side, TimePoint now);
    void stop(TimePoint now);
    // `mover` has made its `moveNumber`th move (from 1): its clock stops and gains the
    // increment and, at the end of a period, the base; the other side's clock starts.
    void press(Side mover, int moveNumber, TimePoint now);
    // The side whose time has run out, if any.
    std::optional<Side> flagged(TimePoint now) const;

private:
    TimeControl m_control;
    ClockReading m_reading; // as of m_since for the running side
    std::optional<Side> m_running;
    TimePoint m_since {};
};

// "4:57", "1:02:03", and under ten seconds with tenths: "9.4"; never negative.
std::string clockText(Millis time);
// The %clk comment's form: "0:04:57" (hours always, seconds whole, rounded down).
std::string pgnClockText(Millis time);
// Reads "H:MM:SS" with an optional decimal part; nothing for anything else.
std::optional<Millis> parsePgnClock(std::string_view text);

} // namespace chess
