/*
 * Tests time controls and the game clock. It covers parsing and writing the PGN TimeControl text,
 * and a GameClock that runs for one side, adds the increment and extra periods when pressed,
 * pauses, and takes readings set back by undo. It also covers clock texts for display and PGN
 * comments, and cannotEverMate, which decides whether a flag fall is a draw.
 */
#include "core/Clock.h"

#include <gtest/gtest.h>

#include "boards/DrawRules.h"
#include "formats/Fen.h"

namespace chess::formats {
namespace {

    using namespace std::chrono_literals;
    using TimePoint = GameClock::TimePoint;

    TEST(TimeControl, PgnTextRoundTrips)
    {
        struct Case
        {
            const char* text;
            TimeControl control;
        };
        // Each text maps to {base, increment, moves per period}. For example, "40/5400+30" is 40
        // moves in 5400 s with a 30 s increment, and "180+0.5" keeps the increment to the
        // millisecond.
        const Case cases[] = {
            { "300+5", { 300s, 5s, 0 } },
            { "60", { 60s, 0s, 0 } },
            { "40/5400+30", { 5400s, 30s, 40 } },
            { "180+0.5", { 180s, 500ms, 0 } },
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TimeControl::fromPgn(c.text), c.control) << c.text;
            EXPECT_EQ(c.control.pgnText(), c.text);
        }
        // Refused: placeholders, the empty text, a zero base, either side of '+' missing, a
        // non-numeric or zero move count, and a unit suffix.
        for (const char* bad : { "-", "?", "", "0", "+5", "300+", "x/300", "0/300", "300+5s" })
            EXPECT_EQ(TimeControl::fromPgn(bad), std::nullopt) << bad;
    }

    TEST(GameClock, RunsForOneSideAndAddsIncrementAndPeriods)
    {
        // 60 s each, a 2 s increment, and a fresh period of 60 s after every second move of a
        // side.
        GameClock clock({ 60s, 2s, 2 });
        const TimePoint t0 {};
        clock.start(Side::WHITE, t0);
        EXPECT_EQ(clock.reading(t0 + 10s), (ClockReading { 50s, 60s }));
        // White runs 10 s and has 50 left; the press adds 2, giving 52.
        clock.press(Side::WHITE, 1, t0 + 10s); // 50 + 2
        EXPECT_EQ(clock.running(), Side::BLACK);
        EXPECT_EQ(clock.reading(t0 + 15s), (ClockReading { 52s, 55s }));
        // Black ran 5 s for 55 left, and its own press adds 2, giving 57. That drains to 53 by the
        // stop at 20 s.
        clock.press(Side::BLACK, 1, t0 + 15s);
        // White ran 1 s for 51 left. This second move adds the 2 s increment and a new 60 s
        // period: 113.
        clock.press(Side::WHITE, 2, t0 + 16s); // 51 + 2 + a new period of 60
        EXPECT_EQ(clock.reading(t0 + 16s).white, 113s);
        // Paused: no time passes.
        clock.stop(t0 + 20s);
        EXPECT_EQ(clock.reading(t0 + 100s), (ClockReading { 113s, 53s }));
        // While stopped, flagged reports no side however late the moment.
        EXPECT_EQ(clock.flagged(t0 + 1000s), std::nullopt);
        clock.start(Side::BLACK, t0 + 100s);
        EXPECT_EQ(clock.flagged(t0 + 152s), std::nullopt);
        // Restarted at 100 s with 53 s on the clock, Black runs out at exactly 153 s. At 152 s
        // there is still a second left.
        EXPECT_EQ(clock.flagged(t0 + 153s), Side::BLACK);
        EXPECT_EQ(clock.reading(t0 + 200s).black, 0s); // never below zero
        // Undo sets the readings of an earlier moment back.
        clock.setReading({ 40s, 30s }, t0 + 200s);
        EXPECT_EQ(clock.reading(t0 + 205s), (ClockReading { 40s, 25s }));
    }

    TEST(GameClock, Texts)
    {
        // Under an hour the text is m:ss, and from an hour it is h:mm:ss. Below ten seconds it
        // shows tenths, truncated: 9499 ms gives 9.4, and a negative time gives 0.0. The PGN form
        // always has three fields and drops fractions, so 297.9 s becomes 0:04:57.
        EXPECT_EQ(clockText(297s), "4:57");
        EXPECT_EQ(clockText(3723s), "1:02:03");
        EXPECT_EQ(clockText(10s), "0:10");
        EXPECT_EQ(clockText(9499ms), "9.4");
        EXPECT_EQ(clockText(-5ms), "0.0");
        EXPECT_EQ(pgnClockText(297'900ms), "0:04:57");
        EXPECT_EQ(parsePgnClock("0:04:57"), Millis(297s));
        EXPECT_EQ(parsePgnClock("1:00:09.5"), Millis(3609'500ms));
        // Refused: fewer than three fields, minutes or seconds of 60, a non-digit, and trailing
        // text.
        for (const char* bad : { "", "4:57", "0:60:00", "0:04:60", "a:04:57", "0:04:57x" })
            EXPECT_EQ(parsePgnClock(bad), std::nullopt) << bad;
    }

    // cannotEverMate is asked about the side that would win on time. True means that side has no
    // way to mate, which makes the flag fall a draw.
    TEST(GameClock, FlagFallIsADrawOnlyWhenTheOtherSideCanNeverMate)
    {
        struct Case
        {
            const char* fen;
            Side winner; // the side whose opponent's flag fell
            bool cannotMate;
        };
        // The same position is asked for both sides. Black, with a bare king, can never mate, but
        // White's queens can. With a black pawn on the board a lone knight can still mate, because
        // a helpmate line exists.
        const Case cases[] = {
            { "4k3/8/8/8/8/8/8/QQQQK3 w - - 0 1", Side::BLACK, true }, // a bare king
            { "4k3/8/8/8/8/8/8/QQQQK3 w - - 0 1", Side::WHITE, false },
            { "4k3/8/8/8/8/8/8/2N1K3 w - - 0 1", Side::WHITE, true }, // knight vs bare king
            { "4k3/8/8/8/8/8/5p2/2N1K3 w - - 0 1", Side::WHITE, false }, // a helpmate exists
            { "4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", Side::WHITE, true }, // bishops of one colour
            { "4k3/8/8/8/8/8/8/2R1K3 w - - 0 1", Side::WHITE, false },
            // The Gothic pieces mate: a chancellor, an archbishop.
            { "5k4/10/10/10/10/10/10/2C2K4 w - - 0 1", Side::WHITE, false },
            { "5k4/10/10/10/10/10/10/2A2K4 w - - 0 1", Side::WHITE, false },
        };
        for (const Case& c : cases) {
            auto board = boardFromFen(c.fen);
            ASSERT_TRUE(board) << c.fen << ": " << board.error().message;
            EXPECT_EQ(cannotEverMate(**board, c.winner), c.cannotMate) << c.fen;
        }
    }

} // namespace
} // namespace chess::formats
