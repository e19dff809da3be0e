/*
 * Builds two large centred clock labels, Black above a stretch and White below it, and repaints
 * them from a clock reading on each show call. When the flipped flag changes, show swaps which
 * label sits above the stretch. Each label reads its side's name and clock text, and only the
 * running side's label is bold and drawn white on blue.
 */
#include "gui/ClockPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace chess::gui {

namespace {

    constexpr int WIDTH = 130;

    QLabel* makeClock(QWidget* parent)
    {
        auto* label = new QLabel(parent);
        QFont font = label->font();
        // Integer arithmetic rounds down, so a 9-point font becomes 13 points.
        font.setPointSize(font.pointSize() * 3 / 2);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setMargin(6);
        label->setAutoFillBackground(true);
        return label;
    }

} // namespace

ClockPanel::ClockPanel(QWidget* parent)
    : QWidget(parent)
    , m_white(makeClock(this))
    , m_black(makeClock(this))
{
    setFixedWidth(WIDTH);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_black);
    column->addStretch();
    column->addWidget(m_white);
}

void ClockPanel::show(const ClockReading& reading, std::optional<Side> running, bool flipped)
{
    // Both labels leave the layout, which then holds only the stretch, so index 0 puts one clock
    // above it and addWidget puts the other below.
    if (flipped != m_flipped) {
        m_flipped = flipped;
        auto* column = static_cast<QVBoxLayout*>(layout());
        column->removeWidget(m_white);
        column->removeWidget(m_black);
        column->insertWidget(0, flipped ? m_white : m_black);
        column->addWidget(flipped ? m_black : m_white);
    }
    for (const Side side : { Side::WHITE, Side::BLACK }) {
        QLabel* label = clockOf(side);
        const bool runs = running == side;
        label->setText(QStringLiteral("%1 %2").arg(
            side == Side::WHITE ? QStringLiteral("White") : QStringLiteral("Black"),
            QString::fromStdString(clockText(reading.of(side)))));
        QFont font = label->font();
        font.setBold(runs);
        label->setFont(font);
        // Every label starts again from the panel's palette, so a clock that has stopped loses the
        // running colours.
        QPalette colours = palette();
        if (runs) {
            colours.setColor(QPalette::Window, QColor(0x3a, 0x6e, 0xa5));
            colours.setColor(QPalette::WindowText, Qt::white);
        }
        label->setPalette(colours);
    }
}

} // namespace chess::gui
