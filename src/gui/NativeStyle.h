#pragma once

namespace chess::gui {

// Installs the widget style Qt chose for this platform's desktop as the application's style.
// Needs a QApplication. When the style cannot be made, prints "Failed to set 'Look and Feel'."
// on standard output, keeps Qt's default and returns false.
bool installNativeStyle();

} // namespace chess::gui
