#include "gui/NativeStyle.h"

#include <iostream>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace chess::gui {

static QString nativeStyleName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windowsvista");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    // Elsewhere Qt picks the desktop's style from the platform theme at start-up.
    const QStyle* current = QApplication::style();
    return current != nullptr ? current->name() : QString();
#endif
}

bool installNativeStyle()
{
    const QString name = nativeStyleName();
    QStyle* style = name.isEmpty() ? nullptr : QStyleFactory::create(name);
    if (style == nullptr) {
        std::cout << "Failed to set 'Look and Feel'." << std::endl;
        return false;
    }
    QApplication::setStyle(style); // the application takes ownership
    return true;
}

} // namespace chess::gui
