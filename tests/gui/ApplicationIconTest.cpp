#include "gui/ApplicationIcon.h"

#include <gtest/gtest.h>

#include "gui/ChessFrame.h"
#include "gui/NewGame.h"

namespace chess::gui::application_icon_test {

// The packed pictures are found (a wrong resource path gives a null icon without a word), and
// the main window and the dialog both carry them.
TEST(ApplicationIcon, WindowAndDialogCarryThePackedIcon)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : { 48, 64, 128, 256 })
        EXPECT_EQ(icon.pixmap(size).size(), QSize(size, size)) << size;

    ChessFrame frame;
    NewGame dialog(frame);
    const QImage expected = icon.pixmap(48).toImage();
    EXPECT_EQ(frame.windowIcon().pixmap(48).toImage(), expected);
    EXPECT_EQ(dialog.windowIcon().pixmap(48).toImage(), expected);
}

} // namespace chess::gui::application_icon_test
