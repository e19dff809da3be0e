/*
 * Tests the status bar widget: how maximum and value are clamped, the size hints, the progress bar
 * drawn from value and maximum, the bold text centred in the bar, setters called from several
 * threads, and the repaint throttle. The pixel tests grab the widget into an RGB32 image and
 * compare single pixels with the class's BACKGROUND and BAR_COLOR constants.
 */
#include "gui/StatusBar.h"

#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

// A namespace per test file keeps helpers of the same name apart.
namespace chess::gui::status_bar_test {

TEST(StatusBar, ClampsMaximumAndValue)
{
    StatusBar bar;
    EXPECT_EQ(bar.getMaximum(), 1);
    EXPECT_EQ(bar.getValue(), 0);
    EXPECT_FALSE(bar.getStatus());

    struct Case
    {
        int maximum;
        int value;
        int storedMaximum;
        int storedValue;
    };
    // Each case is {maximum, value, stored maximum, stored value}. A maximum below 1 is stored as
    // 1. A value above the maximum is cut to it, so {3, 5} stores 3. A negative value is kept as
    // given, so {3, -4} stores -4.
    const Case cases[] = { { 0, 0, 1, 0 }, { -5, 0, 1, 0 }, { 19, 7, 19, 7 }, { 3, 5, 3, 3 },
        { 3, 2, 3, 2 }, { 3, -4, 3, -4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "maximum " << c.maximum << ", value " << c.value);
        // Resetting to 0 first means the value read back comes only from this case's setValue.
        bar.setValue(0);
        bar.setMaximum(c.maximum);
        bar.setValue(c.value);
        EXPECT_EQ(bar.getMaximum(), c.storedMaximum);
        EXPECT_EQ(bar.getValue(), c.storedValue);
    }
    // A lower maximum leaves the value as it was.
    bar.setMaximum(10);
    bar.setValue(8);
    // Clamping happens only in setValue. Lowering the maximum to 2 leaves the 8 in place.
    bar.setMaximum(2);
    EXPECT_EQ(bar.getValue(), 8);
}

TEST(StatusBar, HeightComesFromTheFontAndWidthFromTheLayout)
{
    StatusBar bar;
    const QSize size = bar.sizeHint();
    // The width hint is 0, so the layout decides the width. The height is the font's ascent plus
    // 9.
    EXPECT_EQ(size, QSize(0, QFontMetrics(bar.font()).ascent() + 9));
    EXPECT_EQ(bar.minimumSizeHint(), size);
}

TEST(StatusBar, BarGrowsWithTheValue)
{
    StatusBar bar;
    bar.resize(400, bar.sizeHint().height());
    // The middle of the three rows the bar is drawn on, just below the text's ascent and the
    // padding.
    const int y = QFontMetrics(bar.font()).ascent() + StatusBar::BAR_PADDING_Y + 1;

    struct Case
    {
        int value;
        int lastBarColumn; // 9 when there is no bar
    };
    // barWidth is 380: with maximum 19 each step is 20 pixels.
    for (const Case c : { Case { 0, 9 }, Case { 1, 29 }, Case { 19, 389 }, Case { -3, 9 } }) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value);
        bar.setMaximum(19);
        bar.setValue(c.value);
        const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Column 9 is always background, because the bar starts at column 10.
        EXPECT_EQ(image.pixelColor(9, y), StatusBar::BACKGROUND);
        if (c.lastBarColumn > 9) {
            EXPECT_EQ(image.pixelColor(10, y), StatusBar::BAR_COLOR);
            EXPECT_EQ(image.pixelColor(c.lastBarColumn, y), StatusBar::BAR_COLOR);
            // Three rows high: y is the middle one.
            EXPECT_EQ(image.pixelColor(c.lastBarColumn, y + 1), StatusBar::BAR_COLOR);
            EXPECT_EQ(image.pixelColor(c.lastBarColumn, y - 2), StatusBar::BACKGROUND);
            EXPECT_EQ(image.pixelColor(c.lastBarColumn, y + 2), StatusBar::BACKGROUND);
        }
        // The column just past the bar's end is background. For values 0 and -3, that is column
        // 10.
        EXPECT_EQ(image.pixelColor(c.lastBarColumn + 1, y), StatusBar::BACKGROUND);
    }
}

TEST(StatusBar, ShowsItsTextInBoldAroundTheMiddle)
{
    StatusBar bar;
    bar.resize(400, bar.sizeHint().height());
    bar.setStatus("White's turn.");
    EXPECT_EQ(bar.getStatus(), "White's turn.");
    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // left and right record the outermost columns holding a dark pixel (HSV value below 0x40).
    // These columns are taken to be the text's edges.
    int left = image.width();
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y).value() < 0x40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0) << "no text drawn";
    const int regularWidth = QFontMetrics(bar.font()).horizontalAdvance("White's turn.");
    // The text is centred on the 400-pixel-wide bar by its regular width. For example, a regular
    // width of 100 puts the left edge near 150.
    EXPECT_NEAR(left, 200 - regularWidth / 2, 2);
    // Bold text runs at least as wide as regular text, with 2 pixels allowed for rounding.
    EXPECT_GE(right - left + 1, regularWidth - 2); // bold runs at least as wide
}

TEST(StatusBar, SettersFromManyThreadsLeaveWholeValues)
{
    StatusBar bar;
    bar.setMaximum(1000);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // Each of the four writers ends with setValue(499). Whatever the interleaving, 499 is
        // therefore the final value, and the status must be one of the two whole strings.
        writers.emplace_back([&bar, t] {
            for (int i = 0; i < 500; ++i) {
                bar.setValue(i);
                bar.setStatus(t % 2 == 0 ? "Thinking ..." : "Black's turn.");
            }
        });
    }
    for (std::thread& w : writers)
        w.join();
    EXPECT_EQ(bar.getValue(), 499);
    const auto status = bar.getStatus();
    ASSERT_TRUE(status);
    EXPECT_TRUE(*status == "Thinking ..." || *status == "Black's turn.");
    // Painting after the concurrent writes must not fail.
    bar.grab();
}

// However fast the workers report, the bar paints about thirty times a second at most.
TEST(StatusBar, ProgressRepaintsAtMostAboutThirtyTimesASecond)
{
    StatusBar bar;
    bar.resize(400, 30);
    bar.setMaximum(1000);
    int value = 0;
    // Each of the 300 calls raises the value by one, so every call changes what the bar would
    // draw.
    test::expectThrottledPaints(bar, 300, [&] { bar.setValue(++value); });
}

} // namespace chess::gui::status_bar_test
