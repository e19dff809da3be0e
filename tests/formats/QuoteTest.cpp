#include "formats/Quote.h"

#include <gtest/gtest.h>

#include "Utf8Check.h"

namespace chess::formats {
namespace {

    using test::isOneLineOfUtf8;

    TEST(Quote, MakesOneLineOfValidUtf8AndCutsBetweenCharacters)
    {
        struct Case
        {
            std::string text;
            std::size_t limit;
            const char* quoted;
        };
        const Case cases[] = {
            { "e4\te5\n\"x\"\\", 60, R"("e4\te5\n\"x\"\\")" },
            { "Réti", 60, "\"Réti\"" },
            // The limit falls inside the two bytes of "é" and inside the four of the emoji.
            { "Réti", 2, "\"R\"..." },
            { "ab\xF0\x9F\x98\x80z", 4, "\"ab\"..." },
            { "ab\xF0\x9F\x98\x80z", 6, "\"ab\xF0\x9F\x98\x80\"..." },
            // Line and paragraph separators and the next-line control break lines too.
            { "a\xE2\x80\xA8"
              "b\xE2\x80\xA9"
              "c\xC2\x85",
                60, R"("a\u2028b\u2029c\u0085")" },
            // Bytes that are not UTF-8: stray, cut short, overlong, a surrogate, past U+10FFFF.
            { "\x80\xFF", 60, R"("\x80\xff")" },
            { "x\xC3", 60, R"("x\xc3")" },
            { "\xC0\xAF", 60, R"("\xc0\xaf")" },
            { "\xED\xA0\x80", 60, R"("\xed\xa0\x80")" },
            { "\xF4\x90\x80\x80", 60, R"("\xf4\x90\x80\x80")" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const std::string out = quoted(c.text, c.limit);
            EXPECT_EQ(out, c.quoted);
            EXPECT_TRUE(isOneLineOfUtf8(out));
            EXPECT_TRUE(isOneLineOfUtf8(oneLine(c.text)));
        }
        EXPECT_EQ(oneLine("line\xE2\x80\xA8"
                          "break \"é\""),
            "line\\u2028break \"é\"");
        // Every cut of a text of mixed widths stays whole.
        const std::string mixed = "aé€\xF0\x9F\x98\x80\xE2\x80\xA8z";
        for (std::size_t limit = 0; limit <= mixed.size(); ++limit)
            EXPECT_TRUE(isOneLineOfUtf8(quoted(mixed, limit))) << limit;
    }

} // namespace
} // namespace chess::formats
