#include "gui/ApplicationIcon.h"

namespace chess::gui {

QIcon applicationIcon()
{
    // Made afresh for each caller: a static QIcon would outlive the application object.
    QIcon packed;
    for (int size : { 48, 64, 128, 256 }) {
        packed.addFile(QStringLiteral(":/com/quillmarsh/chess/icons/%1/%2.png")
                           .arg(size)
                           .arg(QLatin1String(APPLICATION_ID)),
            QSize(size, size));
    }
    return QIcon::fromTheme(QLatin1String(APPLICATION_ID), packed);
}

} // namespace chess::gui
