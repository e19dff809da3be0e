/*
 * Tests the configuration layer: the packed default resource and its table, the properties reader,
 * the number text used to print and parse values, Config's conversion to and from property tables,
 * and how Minimax reads its settings. Several tests compare with DEFAULT_LINE, the exact toString
 * text of the default table. A change in number layout or key order therefore fails in more than
 * one place.
 */
#include "ai/Config.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "ai/Minimax.h"
#include "ai/NumberText.h"

namespace chess::ai {
namespace {

    // Keys appear in Config::PLIST order, each value written through numberText and each pair
    // followed by a comma, the last included. This is the form readConfigLine demands.
    const char* const DEFAULT_LINE = "depth=4.0,Pawn=1.0,Knight=3.0,Bishop=3.0,Rook=5.0,Queen=9.0,"
                                     "King=1000.0,Chancellor=8.5,Archbishop=6.0,material=1.0,"
                                     "safety=0.15,mobility=0.01,";

    TEST(Resource, DefaultPropertiesArePackedByteForByte)
    {
        const std::optional<std::string_view> text = findResource("default.properties");
        ASSERT_TRUE(text);
        // Size and text together fix the resource exactly, blank lines and column spacing
        // included.
        EXPECT_EQ(text->size(), 252u);
        EXPECT_EQ(*text,
            "## default minimax settings\n\ndepth = 4\n\n# piece values\n"
            "Pawn       = 1.0\nKnight     = 3.0\nBishop     = 3.0\nRook       = 5.0\n"
            "Queen      = 9.0\nKing       = 1000.0\nChancellor = 8.5\nArchbishop = 6.0\n\n"
            "# weights\nmaterial = 1.0\nsafety   = 0.15\nmobility = 0.01\n");
        EXPECT_FALSE(findResource("missing.properties"));
    }

    TEST(Resource, DefaultConfigHasExactlyTheTwelveKeys)
    {
        // The raw table keeps each value as written, "4" rather than "4.0", with blanks around '='
        // removed and comment lines dropped.
        const Properties table = Minimax::getConfig("default");
        const Properties expected = { { "depth", "4" }, { "Pawn", "1.0" }, { "Knight", "3.0" },
            { "Bishop", "3.0" }, { "Rook", "5.0" }, { "Queen", "9.0" }, { "King", "1000.0" },
            { "Chancellor", "8.5" }, { "Archbishop", "6.0" }, { "material", "1.0" },
            { "safety", "0.15" }, { "mobility", "0.01" } };
        EXPECT_EQ(table, expected);
    }

    TEST(Properties, ReaderFollowsTheKeyValueConventions)
    {
        Properties table;
        // The input covers: '#' and '!' comments after leading blanks, blank lines, a repeated key
        // where the later value wins, blanks around '=' removed while trailing blanks in a value
        // stay, "\r\n" and a lone "\r" as line ends, ':' as separator, a bare key with empty
        // value, and a last line without newline.
        readProperties("# comment\n  ! also a comment\n\n   \t\nkey = first\nkey=second\n"
                       "spaced   =   value with blanks  \r\ncolon: yes\r"
                       "bare\nempty =\nlast = no newline",
            table);
        const Properties expected = { { "key", "second" }, { "spaced", "value with blanks  " },
            { "colon", "yes" }, { "bare", "" }, { "empty", "" }, { "last", "no newline" } };
        EXPECT_EQ(table, expected);
    }

    TEST(NumberText, LayoutAroundTheShortestDigits)
    {
        // Whole numbers always print with ".0", and -0.0 prints as "0.0". Values from 0.001 up to
        // below 1e7 print plainly, others with "E": 0.001 gives "0.001" but 1e-4 gives "1.0E-4",
        // and 9999999.5 stays plain while 1e7 gives "1.0E7".
        const struct
        {
            double value;
            const char* text;
        } cases[] = {
            { 4.0, "4.0" },
            { 1000.0, "1000.0" },
            { 0.15, "0.15" },
            { 2.5, "2.5" },
            { -2.5, "-2.5" },
            { 0.0, "0.0" },
            { -0.0, "0.0" },
            { 0.001, "0.001" },
            { 0.0012345, "0.0012345" },
            { 1e-4, "1.0E-4" },
            { -1.5e-4, "-1.5E-4" },
            { 9999999.0, "9999999.0" },
            { 9999999.5, "9999999.5" },
            { 1e7, "1.0E7" },
            { 123456789.0, "1.23456789E8" },
            { 0.1 + 0.2, "0.30000000000000004" },
            { 1.0 / 3.0, "0.3333333333333333" },
            { 0.01, "0.01" },
            { 100.0, "100.0" },
            { DBL_MAX, "1.7976931348623157E308" },
            { std::numeric_limits<double>::denorm_min(), "5.0E-324" },
            { std::numeric_limits<double>::infinity(), "Infinity" },
            { -std::numeric_limits<double>::infinity(), "-Infinity" },
            { std::nan(""), "NaN" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(numberText(c.value), c.text) << c.text;
    }

    TEST(NumberText, ReadsBackExactly)
    {
        // Random bit patterns reach subnormals, infinities and extreme exponents. NaNs are skipped
        // because NaN never compares equal, and -0.0 is expected back as 0.0 since it prints as
        // "0.0".
        std::mt19937_64 random(7);
        std::uniform_int_distribution<std::uint64_t> bits;
        for (int i = 0; i < 20000; ++i) {
            double value;
            const std::uint64_t b = bits(random);
            std::memcpy(&value, &b, sizeof value);
            if (std::isnan(value))
                continue;
            const std::optional<double> back = parseNumber(numberText(value));
            ASSERT_TRUE(back) << numberText(value);
            EXPECT_EQ(*back, value == 0.0 ? 0.0 : value) << numberText(value);
        }
    }

    TEST(NumberText, ParsesDecimalsAndRejectsTheRest)
    {
        // Surrounding blanks, a '+' sign, an exponent and digits on only one side of the point are
        // accepted. "1e400" overflows to infinity rather than failing.
        EXPECT_EQ(parseNumber(" 4 "), 4.0);
        EXPECT_EQ(parseNumber("+1.5"), 1.5);
        EXPECT_EQ(parseNumber("-0.15"), -0.15);
        EXPECT_EQ(parseNumber("1.0E-4"), 1e-4);
        EXPECT_EQ(parseNumber("2e3"), 2000.0);
        EXPECT_EQ(parseNumber("4."), 4.0);
        EXPECT_EQ(parseNumber(".5"), 0.5);
        EXPECT_EQ(parseNumber("1e400"), std::numeric_limits<double>::infinity());
        for (const char* bad :
            { "", " ", "abc", "1.2.3", "1e", "--1", "1 2", ".", "E5", "0x10", "inf" })
            EXPECT_FALSE(parseNumber(bad)) << bad;
    }

    TEST(Config, DefaultRecordPrintsAndConvertsBack)
    {
        // Built from the raw table, Config prints normalized values ("4" becomes "4.0"), and its
        // properties convert back to the same line.
        const Config config(Minimax::getConfig("default"));
        EXPECT_EQ(config.toString(), DEFAULT_LINE);
        const Properties props = config.getProperties();
        EXPECT_EQ(props.size(), 12u);
        EXPECT_EQ(props.at("depth"), "4.0");
        EXPECT_EQ(props.at("safety"), "0.15");
        EXPECT_EQ(Config(props).toString(), DEFAULT_LINE);
    }

    TEST(Config, RoundTripKeepsEveryValueAndMissingKeysReadNull)
    {
        Config record;
        std::mt19937_64 random(3);
        // Dividing by 7 gives most values long digit strings, so the round trip through text must
        // keep every bit.
        std::uniform_real_distribution<double> values(-1e9, 1e9);
        for (const std::string_view key : Config::PLIST)
            record.put(key, values(random) / 7.0);
        const Config back(record.getProperties());
        for (const std::string_view key : Config::PLIST)
            EXPECT_EQ(back.get(key), record.get(key)) << key;

        Config partial;
        // A key never put prints as "null" in both toString and getProperties, and get returns
        // nothing for it.
        partial.put("depth", 2.0);
        EXPECT_EQ(partial.toString().substr(0, 20), "depth=2.0,Pawn=null,");
        EXPECT_EQ(partial.getProperties().at("mobility"), "null");
        EXPECT_FALSE(partial.get("Pawn"));
    }

    TEST(Config, MissingOrBadValuesAreRefused)
    {
        // A missing key and a non-numeric value both throw ConfigError. Minimax's message must
        // name the key at fault.
        Properties props = Minimax::getConfig("default");
        props.erase("safety");
        EXPECT_THROW(Config { props }, ConfigError);
        props["safety"] = "lots";
        EXPECT_THROW(Config { props }, ConfigError);
        try {
            Minimax player(nullptr, props);
            FAIL() << "a bad value was accepted";
        } catch (const ConfigError& error) {
            EXPECT_NE(std::string(error.what()).find("safety"), std::string::npos) << error.what();
        }
    }

    TEST(Minimax, ReadsItsSettingsFromTheTable)
    {
        const Minimax player(nullptr);
        EXPECT_EQ(player.getMaxDepth(), 4);
        EXPECT_EQ(player.getValues(), (PieceValues { 1.0, 3.0, 3.0, 5.0, 9.0, 1000.0, 8.5, 6.0 }));
        EXPECT_EQ(player.getWeights().material, 1.0);
        EXPECT_EQ(player.getWeights().safety, 0.15);
        EXPECT_EQ(player.getWeights().mobility, 0.01);
        EXPECT_EQ(player.getProperties(), Minimax::getConfig("default"));
    }

    TEST(Minimax, DepthIsTruncatedAndMustBeAtLeastOne)
    {
        const struct
        {
            const char* text;
            int depth; // 0: refused
        } cases[] = { { "4.0", 4 }, { "4.9", 4 }, { "1", 1 }, { "1e10", 2147483647 }, { "0.9", 0 },
            { "0", 0 }, { "-1.5", 0 }, { "NaN", 0 } };
        for (const auto& c : cases) {
            Properties props = Minimax::getConfig("default");
            props["depth"] = c.text;
            if (c.depth > 0) {
                EXPECT_EQ(Minimax(nullptr, props).getMaxDepth(), c.depth) << c.text;
                continue;
            }
            try {
                Minimax player(nullptr, props);
                ADD_FAILURE() << "depth " << c.text << " was accepted";
            } catch (const ConfigError& error) {
                EXPECT_NE(std::string(error.what()).find("at least 1"), std::string::npos)
                    << error.what();
            }
        }
    }

} // namespace
} // namespace chess::ai
