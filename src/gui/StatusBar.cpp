/*
 * Holds the status text, the progress value and the maximum under one mutex, so any thread can set
 * them. Each setter asks the RepaintThrottle member for a paint. paintEvent copies the three
 * values under the lock and then draws without holding it, so a slow paint never blocks a worker.
 */
#include "gui/StatusBar.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

namespace chess::gui {

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
{
    // Every pixel is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StatusBar::setStatus(const std::string& message)
{
    {
        std::lock_guard lock(m_mutex);
        m_status = QString::fromStdString(message);
    }
    m_repaint.request();
}

void StatusBar::setValue(int val)
{
    {
        std::lock_guard lock(m_mutex);
        // The value is capped at the maximum: with a maximum of 10, setValue(15) stores 10.
        m_value = std::min(m_maximum, val);
    }
    m_repaint.request();
}

int StatusBar::getValue() const
{
    std::lock_guard lock(m_mutex);
    return m_value;
}

void StatusBar::setMaximum(int val)
{
    std::lock_guard lock(m_mutex);
    // The maximum is at least 1, so the division in paintEvent never divides by zero.
    m_maximum = std::max(val, 1);
}

int StatusBar::getMaximum() const
{
    std::lock_guard lock(m_mutex);
    return m_maximum;
}

std::optional<std::string> StatusBar::getStatus() const
{
    std::lock_guard lock(m_mutex);
    // Empty until the first setStatus, so callers can tell "never set" from an empty message.
    if (!m_status)
        return std::nullopt;
    return m_status->toStdString();
}

QSize StatusBar::sizeHint() const
{
    return { 0, fontMetrics().ascent() + 2 * BAR_PADDING_Y + BAR_HEIGHT };
}

QSize StatusBar::minimumSizeHint() const
{
    return sizeHint();
}

void StatusBar::paintEvent(QPaintEvent* /*event*/)
{
    int maximum = 1;
    int value = 0;
    QString status;
    {
        std::lock_guard lock(m_mutex);
        maximum = m_maximum;
        value = m_value;
        status = m_status.value_or(QString());
    }

    QPainter painter(this);
    painter.fillRect(rect(), BACKGROUND);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics metrics = painter.fontMetrics();
    const int fh = metrics.ascent();

    const int barWidth = width() - 2 * BAR_PADDING_X;
    // For example, a 500-pixel widget gives barWidth 480; with value 3 of maximum 8, that is
    // 480*3/8 = 180 pixels.
    const int progress = static_cast<int>(
        static_cast<long long>(barWidth) * value / maximum); // the product may exceed 32 bits
    if (progress > 0)
        painter.fillRect(BAR_PADDING_X, fh + BAR_PADDING_Y, progress, BAR_HEIGHT, BAR_COLOR);

    // Measured in the regular font and drawn in bold, so the text sits a little right of centre.
    const int textWidth = metrics.horizontalAdvance(status);
    const int fontHeight = metrics.lineSpacing(); // ascent + descent + leading
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(STATUS_COLOR);
    // x is the centre minus half the measured width; y uses the line spacing as the baseline,
    // leaving the bar below the text's ascent.
    painter.drawText(width() / 2 - textWidth / 2, fontHeight, status);
}

} // namespace chess::gui
