/*
 * Combo index 0 is "None", indexes 1 to 6 are the presets in PRESETS order, and index 7 is
 * "Custom". get and set translate between that index and a TimeControl. set tries each preset for
 * equality before falling back to Custom with the spin boxes filled in. The spin-box row is
 * visible only while Custom is selected.
 */
#include "gui/TimeControlSelector.h"

#include <array>
#include <chrono>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace chess::gui {

namespace {

    using namespace std::chrono_literals;

    struct Preset
    {
        int minutes;
        int increment;
    };
    constexpr std::array<Preset, 6> PRESETS { { { 1, 0 }, { 3, 2 }, { 5, 0 }, { 10, 5 }, { 15, 10 },
        { 30, 0 } } };
    // For example, 6 presets give CUSTOM = 7, which holds only while items are added as None, then
    // the presets, then Custom.
    constexpr int CUSTOM = static_cast<int>(PRESETS.size()) + 1; // after "None" and the presets

    TimeControl presetControl(const Preset& preset)
    {
        // A preset has 0 moves per period, the whole game in one period, so a stored control with
        // any other count never matches a preset.
        return TimeControl { std::chrono::minutes(preset.minutes),
            std::chrono::seconds(preset.increment), 0 };
    }

} // namespace

TimeControlSelector::TimeControlSelector(QWidget* parent)
    : QWidget(parent)
    , m_choice(new QComboBox(this))
    , m_custom(new QWidget(this))
    , m_base(new QSpinBox(m_custom))
    , m_increment(new QSpinBox(m_custom))
    , m_moves(new QSpinBox(m_custom))
{
    m_choice->addItem(QStringLiteral("None"));
    for (const Preset& preset : PRESETS)
        m_choice->addItem(QStringLiteral("%1+%2").arg(preset.minutes).arg(preset.increment));
    m_choice->addItem(QStringLiteral("Custom"));

    // Base is 1 to 600 minutes, increment 0 to 600 seconds, and moves 0 to 200, with 0 shown as
    // "all".
    m_base->setRange(1, 600);
    m_base->setValue(5);
    m_base->setSuffix(QStringLiteral(" min"));
    m_increment->setRange(0, 600);
    m_increment->setSuffix(QStringLiteral(" s"));
    m_moves->setRange(0, 200);
    m_moves->setSpecialValueText(QStringLiteral("all"));

    auto* custom = new QHBoxLayout(m_custom);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->addWidget(m_base);
    custom->addWidget(new QLabel(QStringLiteral("+"), m_custom));
    custom->addWidget(m_increment);
    custom->addWidget(new QLabel(QStringLiteral("moves:"), m_custom));
    custom->addWidget(m_moves);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 15, 0);
    row->addWidget(new QLabel(QStringLiteral("Time control:"), this));
    row->addWidget(m_choice);
    row->addWidget(m_custom);
    row->addStretch();
    m_custom->setVisible(false);
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] { showCustom(); });
}

void TimeControlSelector::showCustom()
{
    m_custom->setVisible(m_choice->currentIndex() == CUSTOM);
}

std::optional<TimeControl> TimeControlSelector::get() const
{
    const int index = m_choice->currentIndex();
    // An index of -1 (no current item) is also read as no time control.
    if (index <= 0)
        return std::nullopt;
    if (index < CUSTOM)
        return presetControl(PRESETS[static_cast<std::size_t>(index - 1)]);
    return TimeControl { std::chrono::minutes(m_base->value()),
        std::chrono::seconds(m_increment->value()), m_moves->value() };
}

void TimeControlSelector::set(const std::optional<TimeControl>& control)
{
    int index = 0;
    if (control) {
        index = CUSTOM;
        // For example, 3 minutes plus 2 seconds with 0 moves selects index 2, while the same with
        // 40 moves stays Custom.
        for (std::size_t i = 0; i < PRESETS.size(); ++i) {
            if (presetControl(PRESETS[i]) == *control)
                index = static_cast<int>(i) + 1;
        }
        if (index == CUSTOM) {
            // duration_cast truncates, so a 90-second base shows as 1 minute; out-of-range figures
            // are clamped by the spin boxes.
            m_base->setValue(static_cast<int>(
                std::chrono::duration_cast<std::chrono::minutes>(control->base).count()));
            m_increment->setValue(static_cast<int>(
                std::chrono::duration_cast<std::chrono::seconds>(control->increment).count()));
            m_moves->setValue(control->movesPerPeriod);
        }
    }
    m_choice->setCurrentIndex(index);
    // Called directly because currentIndexChanged does not fire when the index is unchanged.
    showCustom();
}

} // namespace chess::gui
