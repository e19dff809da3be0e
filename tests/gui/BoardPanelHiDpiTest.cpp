#include "gui/BoardPanel.h"

#include <memory>
#include <string>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "boards/Notation.h"
#include "boards/StandardBoard.h"
#include "gui/ImageServer.h"

namespace chess::gui::board_panel_hidpi_test {

// On a screen of device pixel ratio 2 a 50-pixel square covers 100 x 100 device pixels; the
// piece there must be the 100-pixel picture, not the 50-pixel one blown up (blurred, blocky).
TEST(BoardPanelHiDpi, PiecesUseThePicturesOfTheDevicePixels)
{
    StandardBoard board;
    BoardPanel panel(board);
    panel.resize(400, 400); // squares of 50
    for (const qreal ratio : { 1.0, 1.5, 2.0 }) {
        SCOPED_TRACE(ratio);
        const int pixels = qRound(50 * ratio);
        QImage painted(QSize(400, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(ratio);
        panel.render(&painted);

        // Black's king on e8, a light square away from the coordinates' row and column.
        QImage expected(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        expected.fill(BoardPanel::LIGHT);
        QPainter(&expected).drawImage(0, 0, ImageServer::getTile("King-BLACK", pixels));
        QImage square = painted.copy(4 * pixels, 0, pixels, pixels);
        square.setDevicePixelRatio(1);
        EXPECT_EQ(square, expected);
    }
}

// The frames are bands of solid colour at any ratio: along each side of a framed square, every
// depth from the edge has one colour from corner to middle (no notched or open corners).
TEST(BoardPanelHiDpi, FramesKeepSolidCorners)
{
    std::string error;
    const std::unique_ptr<Board> board = replay(BoardKind::STANDARD, "e2e4", error);
    ASSERT_TRUE(board) << error;
    BoardPanel panel(*board);
    panel.resize(400, 400);
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        const int pixels = qRound(50 * ratio);
        QImage painted(QSize(400, 400) * ratio, QImage::Format_RGB32);
        painted.setDevicePixelRatio(ratio);
        panel.render(&painted);

        // e2, emptied by the last move: the square and its frame only.
        const QImage square = painted.copy(4 * pixels, 6 * pixels, pixels, pixels);
        bool framed = false;
        for (int depth = 0; depth < pixels / 2; ++depth) {
            const int far = pixels - 1 - depth;
            const QRgb side = square.pixel(depth, pixels / 2);
            framed = framed || side == BoardPanel::LAST.rgb();
            EXPECT_EQ(square.pixel(depth, depth), side) << "top left, depth " << depth;
            EXPECT_EQ(square.pixel(far, depth), side) << "top right, depth " << depth;
            EXPECT_EQ(square.pixel(depth, far), side) << "bottom left, depth " << depth;
            EXPECT_EQ(square.pixel(far, far), side) << "bottom right, depth " << depth;
        }
        EXPECT_TRUE(framed);
    }
}

} // namespace chess::gui::board_panel_hidpi_test
