/*
 * Tests the protocol reading helpers: CommandReader splits input into lines and cuts overlong
 * ones, splitWords and parseInteger read command words strictly, echo escapes text for display,
 * and thinkingTime turns the clock into a time budget for one move.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "protocols/CommandReader.h"
#include "protocols/TimeBudget.h"
#include "protocols/Words.h"

namespace chess::protocols {
namespace {

    using std::chrono::milliseconds;

    TEST(CommandReader, CutsOverlongLinesAndKeepsReading)
    {
        // Traced: the carriage return after "uci" is dropped. The line of MAX_LINE + 10 characters
        // comes back cut to MAX_LINE and flagged as overlong. The next line clears the flag, the
        // empty line comes back as "", and the input ends after "quit".
        std::istringstream in("uci\r\n" + std::string(CommandReader::MAX_LINE + 10, 'x')
            + "\nisready\n\nquit");
        CommandReader reader(in);
        EXPECT_EQ(reader.next(), "uci");
        const std::optional<std::string> long_line = reader.next();
        ASSERT_TRUE(long_line);
        EXPECT_TRUE(reader.overlong());
        EXPECT_EQ(long_line->size(), CommandReader::MAX_LINE);
        EXPECT_EQ(reader.next(), "isready");
        EXPECT_FALSE(reader.overlong());
        EXPECT_EQ(reader.next(), "");
        EXPECT_EQ(reader.next(), "quit"); // the last line needs no end
        EXPECT_EQ(reader.next(), std::nullopt);
    }

    TEST(Words, SplitsAtBlanksAndReadsIntegersStrictly)
    {
        // Spaces, tabs and a trailing carriage return all separate words.
        EXPECT_EQ(splitWords(" go\tdepth  4\r"), (std::vector<std::string_view> { "go", "depth", "4" }));
        EXPECT_EQ(parseInteger("+12", 0, 100), 12);
        EXPECT_EQ(parseInteger("-5", -10, 10), -5);
        // A sign alone, trailing characters, hex notation, a leading blank, values outside the
        // inclusive bounds, and values too large for the type are all refused.
        for (const char* bad : { "", "+", "4x", "0x10", " 4", "101", "99999999999999999999" })
            EXPECT_EQ(parseInteger(bad, 0, 100), std::nullopt) << bad;
        // Tabs and bytes above 0x7f are written as \x followed by two hex digits. A 10,000-byte
        // input is shortened to under 100 characters.
        EXPECT_EQ(echo("a\tb\xff"), "a\\x09b\\xff");
        EXPECT_LT(echo(std::string(10'000, '\x01')).size(), 100U);
    }

    TEST(TimeBudget, LeavesTheReserveOnTheClock)
    {
        struct Case
        {
            const char* name;
            ClockState clock;
            std::optional<milliseconds> expected;
        };
        // The last case has a fixed 1000 ms per move but only 450 ms on the clock, so it also gets
        // just the 5 ms floor. Traced for the others: (10000 - 150) / 30 + 75 - 50 gives 353 ms.
        // 120 ms left gives 5 ms. One move to the control with 10150 ms gives 7450 ms. A fixed
        // 1000 ms gives 950 ms.
        const Case cases[] = {
            { "no clock", {}, std::nullopt },
            { "10 s + 0.1 s, start", { milliseconds(10'000), milliseconds(100), {}, {} },
                milliseconds((10'000 - 150) / 30 + 75 - 50) },
            { "10 s + 0.1 s, nearly out", { milliseconds(120), milliseconds(100), {}, {} },
                milliseconds(5) },
            { "last move before the control", { milliseconds(10'150), {}, 1, {} },
                milliseconds(10'000 * 3 / 4 - 50) },
            { "fixed time per move", { {}, {}, {}, milliseconds(1000) }, milliseconds(950) },
            { "fixed time beyond the clock", { milliseconds(450), {}, {}, milliseconds(1000) },
                milliseconds(5) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(thinkingTime(c.clock), c.expected);
        }
    }

} // namespace
} // namespace chess::protocols
