#pragma once

#include <optional>

#include <QWidget>

#include "core/Clock.h"

class QComboBox;
class QSpinBox;

namespace chess::gui {

// The new-game dialog's row "Time control:": none (no clocks), the common presets in minutes
// plus seconds per move (1+0, 3+2, 5+0, 10+5, 15+10, 30+0) or a custom one with its base in
// minutes, increment in seconds and moves per period (0 for the whole game).
class TimeControlSelector : public QWidget
{
public:
    explicit TimeControlSelector(QWidget* parent = nullptr);

    // Nothing for "None".
    std::optional<TimeControl> get() const;
    // Selects the preset equal to `control`, or "Custom" with its figures; "None" for nothing.
    void set(const std::optional<TimeControl>& control);

    QComboBox* choice() const { return m_choice; }
    QSpinBox* baseMinutes() const { return m_base; }
    QSpinBox* incrementSeconds() const { return m_increment; }
    QSpinBox* movesPerPeriod() const { return m_moves; }

private:
    void showCustom();

    QComboBox* m_choice;
    QWidget* m_custom; // the spin boxes, shown for "Custom"
    QSpinBox* m_base;
    QSpinBox* m_increment;
    QSpinBox* m_moves;
};

} // namespace chess::gui
