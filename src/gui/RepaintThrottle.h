#pragma once

#include <atomic>
#include <functional>

#include <QElapsedTimer>

class QWidget;

namespace chess::gui {

// Turns repaint requests from any thread into paints of one widget on the event thread: the
// requests made before the event thread serves them merge into one paint, and paints follow each
// other at least INTERVAL_MS apart, however fast the requests come (two computers can play
// hundreds of moves a second, and search workers report progress as often; the eye needs no
// more than about thirty pictures a second).
//
// A member of the widget it paints, so it never outlives it: its queued calls and timers take
// the widget as their context and are dropped with it. request() may be called from any thread
// while the widget lives; the paint step runs on the event thread only.
class RepaintThrottle
{
public:
    static constexpr int INTERVAL_MS = 33;

    // `paint` is the widget's paint step, run on the event thread: usually widget.update().
    RepaintThrottle(QWidget& widget, std::function<void()> paint);
    RepaintThrottle(const RepaintThrottle&) = delete;
    RepaintThrottle& operator=(const RepaintThrottle&) = delete;

    // Any thread: asks for one paint.
    void request();

private:
    // Event thread: the paint now, or once INTERVAL_MS has passed since the last one.
    void schedule();
    void paintNow();

    QWidget& m_widget;
    const std::function<void()> m_paint;
    std::atomic<bool> m_pending { false };
    QElapsedTimer m_sincePaint; // event thread only
};

} // namespace chess::gui
