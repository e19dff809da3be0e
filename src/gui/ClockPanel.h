#pragma once

#include <optional>

#include <QWidget>

#include "core/Clock.h"

class QLabel;

namespace chess::gui {

// Both clocks beside the board: the side at the top of the board above, the other below; the
// running clock is marked. Event thread only.
class ClockPanel : public QWidget
{
public:
    explicit ClockPanel(QWidget* parent = nullptr);

    void show(const ClockReading& reading, std::optional<Side> running, bool flipped);

    QLabel* clockOf(Side side) const { return side == Side::WHITE ? m_white : m_black; }

private:
    QLabel* m_white;
    QLabel* m_black;
    bool m_flipped = false;
};

} // namespace chess::gui
