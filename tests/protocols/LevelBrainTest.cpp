/*
 * Tests how LevelBrain turns engine options into a strength Level, how it refuses bad values, and
 * a search at the Strongest level. Levels come from a level name, from a "Skill Level" number, or
 * from a UCI_Elo rating. The rating counts only while UCI_LimitStrength is on, in whichever order
 * the two are given.
 */
#include "protocols/LevelBrain.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Diagram.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"

namespace chess::protocols {
namespace {

    using ai::strong::Level;

    TEST(LevelBrain, OptionsChooseTheLevel)
    {
        struct Case
        {
            const char* name;
            std::vector<std::pair<std::string, std::string>> settings;
            Level level;
        };
        // Traced: skill 0, 8, 13 and 20 give Easy, Medium, Hard and Strongest. A rating of 1500
        // gives Medium and 2400 gives Strongest. "1" switches the limit on just as "true" does. In
        // the last case the limit is switched off again, so the rating of 2000 is ignored and the
        // level named Easy stays.
        const Case cases[] = {
            { "the classic player by default", {}, Level::STANDARD },
            { "by name", { { "Level", "hard" } }, Level::HARD },
            { "skill 0", { { "Skill Level", "0" } }, Level::EASY },
            { "skill 8", { { "Skill Level", "8" } }, Level::MEDIUM },
            { "skill 13", { { "Skill Level", "13" } }, Level::HARD },
            { "skill 20", { { "Skill Level", "20" } }, Level::STRONGEST },
            { "a rating", { { "UCI_LimitStrength", "true" }, { "UCI_Elo", "1500" } },
                Level::MEDIUM },
            { "a rating, xboard's check box",
                { { "UCI_Elo", "2400" }, { "UCI_LimitStrength", "1" } }, Level::STRONGEST },
            { "the rating unused without the limit",
                { { "Level", "Easy" }, { "UCI_LimitStrength", "true" }, { "UCI_Elo", "2000" },
                    { "UCI_LimitStrength", "false" } },
                Level::EASY },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case uses a fresh brain, so no setting carries over from the previous case.
            LevelBrain brain;
            for (const auto& [name, value] : c.settings)
                EXPECT_EQ(brain.setOption(name, value), std::nullopt) << name;
            EXPECT_EQ(brain.level(), c.level);
        }
    }

    TEST(LevelBrain, RefusesBadValuesAndKeepsTheOldOnes)
    {
        LevelBrain brain;
        ASSERT_EQ(brain.setOption("Level", "Medium"), std::nullopt);
        // Bad values include an unknown level name, a skill above 20, a non-boolean limit, an
        // out-of-range rating, and zero for Hash or Threads.
        const std::pair<const char*, const char*> bad[] = {
            { "Level", "Grandmaster" },
            { "Skill Level", "21" },
            { "UCI_LimitStrength", "maybe" },
            { "UCI_Elo", "99999" },
            { "Hash", "0" },
            { "Threads", "0" },
        };
        for (const auto& [name, value] : bad) {
            const std::optional<std::string> error = brain.setOption(name, value);
            ASSERT_TRUE(error) << name << '=' << value;
            // Every refusal must be a single line of text.
            EXPECT_EQ(error->find('\n'), std::string::npos);
        }
        // Refused options leave the level at the Medium set before.
        EXPECT_EQ(brain.level(), Level::MEDIUM);
        // The classic player's own options pass through.
        EXPECT_EQ(brain.setOption("Depth", "2"), std::nullopt);
    }

    TEST(LevelBrain, StrongLevelFindsTheMateAndStopsWhenTold)
    {
        LevelBrain brain;
        ASSERT_EQ(brain.setOption("Level", "Strongest"), std::nullopt);
        ASSERT_EQ(brain.setOption("Threads", "2"), std::nullopt);
        std::unique_ptr<Board> mate = test::diagram(
            "r.b..k.r/ppp.bppp/......../.B.Q..../.....q../..P...../PPP..PPP/R...R.K.");
        SearchLimits deep;
        deep.depth = 6;
        std::vector<SearchInfo> reports;
        // The depth is limited to 6 and no stop token is given. Every progress report is
        // collected, so the final principal variation can be checked.
        const SearchResult found = brain.search(std::move(mate), Side::WHITE, deep, {},
            [&](const SearchInfo& i) { reports.push_back(i); });
        ASSERT_TRUE(found.best);
        EXPECT_EQ(moveText(*found.best), "d5d8");
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(moveText(reports.back().pv.front()), "d5d8");
        // The last report's principal variation holds three moves: White's, Black's reply, and the
        // mate.
        EXPECT_EQ(reports.back().pv.size(), 3U); // the whole mate, in the rules' moves

        // With no limits Strongest searches on until told to stop: its answer shows the stop.
        std::stop_source stop;
        // After 150 ms this requests the stop. The jthread is joined when it leaves scope, after
        // the search has returned.
        std::jthread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            stop.request_stop();
        });
        const SearchResult stopped = brain.search(
            BoardFactory::create(BoardKind::GOTHIC), Side::WHITE, {}, stop.get_token(), {});
        // Even a search that was stopped must return a best move.
        EXPECT_TRUE(stopped.best);
    }

} // namespace
} // namespace chess::protocols
