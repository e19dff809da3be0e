#pragma once

#include <QIcon>

namespace chess::gui {

// The icon's name in the freedesktop icon theme, which is also the desktop entry's and the
// AppStream component's id.
inline constexpr char APPLICATION_ID[] = "com.quillmarsh.Chess";

// The application icon for the window and the dialogs: the installed theme icon when there is
// one, else the pictures packed into the program (48 to 256 pixels), so it never comes out null.
QIcon applicationIcon();

} // namespace chess::gui
