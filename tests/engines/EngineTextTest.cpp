/*
 * Checks the parsers that turn engine output into options and analysis lines: UCI option lines,
 * xboard feature lists and option texts, UCI info lines and xboard thinking lines. Each table
 * pairs an input text with the expected optional result, where nullopt means the parser rejects
 * the text. SCOPED_TRACE labels a failing case with its input. The parsers are free functions
 * called directly, with no engine process or shared state.
 */
#include "engines/EngineText.h"

#include <gtest/gtest.h>

namespace chess::engines {
namespace {

    using Type = EngineOption::Type;

    TEST(EngineText, ReadsUciOptions)
    {
        struct Case
        {
            const char* line;
            std::optional<EngineOption> option;
        };
        // Words may be split by any run of blanks or tabs (the Ponder line), names and combo
        // choices may contain blanks, "<empty>" reads as an empty default, and a button has no
        // default. A spin with no bounds, an unknown type, an empty name, a missing type and a
        // minimum above the maximum are all rejected.
        const Case cases[] = {
            { "option name Hash type spin default 16 min 1 max 33554432",
                EngineOption { "Hash", Type::SPIN, "16", 1, 33554432, {} } },
            { "option name Clear Hash type button",
                EngineOption { "Clear Hash", Type::BUTTON, "", 0, 0, {} } },
            { "option name UCI_Variant type combo default chess var chess var gothic var 3check",
                EngineOption {
                    "UCI_Variant", Type::COMBO, "chess", 0, 0, { "chess", "gothic", "3check" } } },
            { "option name Style type combo default Wild Thing var Solid var Wild Thing",
                EngineOption {
                    "Style", Type::COMBO, "Wild Thing", 0, 0, { "Solid", "Wild Thing" } } },
            { "option name Book File type string default <empty>",
                EngineOption { "Book File", Type::STRING, "", 0, 0, {} } },
            { "option  name\tPonder type check default false",
                EngineOption { "Ponder", Type::CHECK, "false", 0, 0, {} } },
            // A spin without bounds, an unknown type, no name, no type: left out.
            { "option name Broken type spin default 3", std::nullopt },
            { "option name Weird type flavour default 1", std::nullopt },
            { "option name type spin", std::nullopt },
            { "option name Lonely", std::nullopt },
            { "option name Upside type spin default 1 min 5 max 2", std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            // Comparing the optionals directly means a nullopt expectation passes only when the
            // parser rejects the line, and a parsed option must match every field, including the
            // bounds and the choice list.
            EXPECT_EQ(readUciOption(c.line), c.option);
        }
    }

    TEST(EngineText, ReadsXboardFeaturesAndOptions)
    {
        // Quoted values lose their quotes but keep their blanks, so the option text stays whole
        // for readXboardOption; the features keep the order in which they appear.
        const auto features = readFeatures("myname=\"Fairy-Max 5.0b\" ping=1 option=\"Resign "
                                           "Threshold -spin 800 200 1200\" done=0");
        ASSERT_EQ(features.size(), 4u);
        EXPECT_EQ(features[0], (std::pair<std::string, std::string>("myname", "Fairy-Max 5.0b")));
        EXPECT_EQ(features[1], (std::pair<std::string, std::string>("ping", "1")));
        EXPECT_EQ(features[2].second, "Resign Threshold -spin 800 200 1200");
        EXPECT_EQ(features[3], (std::pair<std::string, std::string>("done", "0")));
        // An unclosed quote ends the list.
        EXPECT_EQ(readFeatures("a=1 b=\"open c=2").size(), 1u);

        struct Case
        {
            const char* text;
            std::optional<EngineOption> option;
        };
        // A -slider is read as a spin and -check 1 as "true". Combo choices are split on "///",
        // and the starred choice becomes the default with its star removed. -file gives a string
        // option. A spin with a non-numeric default, a text with no name and a text with no type
        // flag are rejected.
        const Case cases[] = {
            { "Resign Threshold -spin 800 200 1200",
                EngineOption { "Resign Threshold", Type::SPIN, "800", 200, 1200, {} } },
            { "Dummy Slider -slider 20 0 100",
                EngineOption { "Dummy Slider", Type::SPIN, "20", 0, 100, {} } },
            { "Resign -check 1", EngineOption { "Resign", Type::CHECK, "true", 0, 0, {} } },
            { "Rules -combo makruk /// *Cambodian /// Ai-wok",
                EngineOption { "Rules", Type::COMBO, "Cambodian", 0, 0,
                    { "makruk", "Cambodian", "Ai-wok" } } },
            { "Greeting -string happy birthday!",
                EngineOption { "Greeting", Type::STRING, "happy birthday!", 0, 0, {} } },
            { "Ini File -file /usr/share/fmax.ini",
                EngineOption { "Ini File", Type::STRING, "/usr/share/fmax.ini", 0, 0, {} } },
            { "Clear Hash -button", EngineOption { "Clear Hash", Type::BUTTON, "", 0, 0, {} } },
            { "Bad -spin x 0 1", std::nullopt },
            { "-spin 1 0 2", std::nullopt },
            { "No Type Here", std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(readXboardOption(c.text), c.option);
        }
    }

    TEST(EngineText, ReadsAnalysisLines)
    {
        // The "lowerbound" word does not stop the score being read. With no nps field, it is
        // derived from 200000 nodes in 100 ms, which gives 2,000,000 per second.
        const std::optional<AnalysisLine> uci = readUciInfo("info depth 12 seldepth 18 multipv 2 "
                                                            "score cp -35 lowerbound nodes 200000 "
                                                            "time 100 pv e2e4 e7e5 g1f3");
        ASSERT_TRUE(uci);
        EXPECT_EQ(uci->depth, 12);
        EXPECT_EQ(uci->multipv, 2);
        EXPECT_EQ(uci->score, (EngineScore { -35, std::nullopt }));
        EXPECT_EQ(uci->nps, 2'000'000u); // from nodes and time
        EXPECT_EQ(uci->pv, (std::vector<std::string> { "e2e4", "e7e5", "g1f3" }));
        // A mate score fills the mate field and leaves the centipawns empty; an explicit nps of 77
        // is taken as it stands rather than derived from 5 nodes.
        const std::optional<AnalysisLine> mate
            = readUciInfo("info depth 5 score mate -2 nodes 5 nps 77 pv a1a2");
        ASSERT_TRUE(mate);
        EXPECT_EQ(mate->score, (EngineScore { std::nullopt, -2 }));
        EXPECT_EQ(mate->nps, 77u);
        // Each of these is rejected: an info string, even one that mentions depth later; a
        // currmove report; a line with no depth; a bestmove; and a non-numeric depth.
        for (const char* other : { "info string hello depth 3", "info currmove e2e4 depth 3",
                 "info nodes 100", "bestmove e2e4", "info depth x pv e2e4" }) {
            SCOPED_TRACE(other);
            EXPECT_FALSE(readUciInfo(other));
        }

        struct Case
        {
            const char* line;
            EngineScore score;
        };
        // The fields are depth, score, time and nodes, then the moves. Scores near 100000 are read
        // as mates: 100002 is a mate in 2, -100001 is being mated in 1, and 99997 means 3 plies to
        // mate, which rounds up to 2 moves.
        const Case xboard[] = {
            { "9 35 120 54321 e2e4 e7e5", { 35, std::nullopt } },
            { "4 100002 3 900 d5f6 g7f6 c4f7", { std::nullopt, 2 } }, // the protocol's 100000+N
            { "4 -100001 3 900 d5f6", { std::nullopt, -1 } },
            { "4 99997 3 900 d5f6 g7f6 c4f7", { std::nullopt, 2 } }, // 100000 less 3 plies
        };
        for (const Case& c : xboard) {
            SCOPED_TRACE(c.line);
            const std::optional<AnalysisLine> line = readXboardThinking(c.line);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->score, c.score);
        }
        // The dots after the depth and the move number are skipped. A time of 120 centiseconds is
        // 1200 ms, and 54321 nodes over 1.2 s is 45267.5, which truncates to 45267 nodes per
        // second.
        const std::optional<AnalysisLine> line = readXboardThinking("9. 35 120 54321 1. e2e4 e7e5");
        ASSERT_TRUE(line);
        EXPECT_EQ(line->milliseconds, 1200);
        EXPECT_EQ(line->nps, 45267u);
        EXPECT_EQ(line->pv, (std::vector<std::string> { "e2e4", "e7e5" }));
        // A move, a comment line, a feature line and a line with fewer than four numbers are not
        // thinking lines.
        for (const char* other : { "move e2e4", "# 1 2 3 4", "feature done=1", "1 2 3" }) {
            SCOPED_TRACE(other);
            EXPECT_FALSE(readXboardThinking(other));
        }
    }

} // namespace
} // namespace chess::engines
