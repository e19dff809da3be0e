#pragma once

#include <mutex>
#include <optional>
#include <string>

#include <QColor>
#include <QString>
#include <QWidget>

#include "core/StatusDisplay.h"
#include "gui/RepaintThrottle.h"

namespace chess::gui {

// The status line in bold over a thin progress bar, under the board view. The game, the main
// window and the computer player's turn thread and search workers all write to it: every
// setter only stores its value under the bar's lock and requests a repaint, which the event
// thread serves later (several requests merge into one paint). Painting reads the three values
// under the same lock.
class StatusBar : public QWidget, public StatusDisplay
{
public:
    static inline const QColor BACKGROUND { 0xAA, 0xAA, 0xAA };
    static inline const QColor BAR_COLOR { 0x40, 0x00, 0xFF };
    static inline const QColor STATUS_COLOR { 0x00, 0x00, 0x00 };
    static constexpr int BAR_HEIGHT = 3;
    static constexpr int BAR_PADDING_Y = 3;
    static constexpr int BAR_PADDING_X = 10;

    explicit StatusBar(QWidget* parent = nullptr);

    void setStatus(const std::string& message) override;
    void setValue(int val) override;
    int getValue() const override;
    // Does not repaint and leaves the value alone: callers reset the value first.
    void setMaximum(int val) override;
    int getMaximum() const;
    std::optional<std::string> getStatus() const;

    // The font's ascent plus room for the bar; no width of its own, so the window's layout
    // stretches the bar to the board's width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::mutex m_mutex; // guards the three fields below
    int m_maximum = 1;
    int m_value = 0;
    std::optional<QString> m_status;
    // Any thread asks it for a paint: about thirty a second, however fast the workers report.
    RepaintThrottle m_repaint { *this, [this] { update(); } };
};

} // namespace chess::gui
