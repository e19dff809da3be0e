#include "gui/Settings.h"

#include <QSettings>

namespace chess::gui::settings {

namespace {
    // Named here rather than through the application object, so every program and test that
    // links the window finds the same file.
    const QString ORGANIZATION = QStringLiteral("chess");
    const QString APPLICATION = QStringLiteral("chess");
} // namespace

QVariant value(const QString& key, const QVariant& fallback)
{
    return QSettings(ORGANIZATION, APPLICATION).value(key, fallback);
}

void setValue(const QString& key, const QVariant& value)
{
    QSettings(ORGANIZATION, APPLICATION).setValue(key, value);
}

void clear()
{
    QSettings(ORGANIZATION, APPLICATION).clear();
}

} // namespace chess::gui::settings
