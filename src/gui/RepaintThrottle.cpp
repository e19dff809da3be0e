/*
 * request sets an atomic flag and, only when that flag goes from false to true, queues schedule on
 * the widget's thread. schedule paints at once or starts a single-shot timer for the rest of
 * INTERVAL_MS, and paintNow clears the flag and restarts the clock.
 */
#include "gui/RepaintThrottle.h"

#include <utility>

#include <QTimer>
#include <QWidget>

namespace chess::gui {

RepaintThrottle::RepaintThrottle(QWidget& widget, std::function<void()> paint)
    : m_widget(widget)
    , m_paint(std::move(paint))
{}

void RepaintThrottle::request()
{
    if (!m_pending.exchange(true))
        QMetaObject::invokeMethod(
            &m_widget, [this] { schedule(); }, Qt::QueuedConnection);
}

void RepaintThrottle::schedule()
{
    // Before the first paint, the timer is invalid and counts as a full interval. For example, 10
    // ms since the last paint waits 23 ms more.
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : qint64 { INTERVAL_MS };
    if (since >= INTERVAL_MS)
        paintNow();
    else
        QTimer::singleShot(
            static_cast<int>(INTERVAL_MS - since), &m_widget, [this] { paintNow(); });
}

void RepaintThrottle::paintNow()
{
    // Cleared first: a request from now on asks for another paint.
    m_pending = false;
    m_sincePaint.start();
    m_paint();
}

} // namespace chess::gui
