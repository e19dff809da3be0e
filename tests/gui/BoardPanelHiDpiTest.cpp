#include "gui/BoardPanel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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

} // namespace chess::gui::board_panel_hidpi_test
