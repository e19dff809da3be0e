/*
 * Builds one side's column: a title, two mutually exclusive radio buttons and, indented under
 * them, a combo box of levels whose items carry each Level as an int. getLevel and setLevel
 * convert through that item data, so the lookup does not depend on the order of LEVELS. Toggling
 * "Computer" enables or disables the combo.
 */
#include "gui/PlayerSelector.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace chess::gui {

PlayerSelector::PlayerSelector(const QString& title, bool humanSet, QWidget* parent)
    : QWidget(parent)
    , m_human(new QRadioButton(QStringLiteral("Human"), this))
    , m_minimax(new QRadioButton(QStringLiteral("Computer"), this))
    , m_level(new QComboBox(this))
{
    // Each item's data is the enum cast to int, which getLevel casts back.
    for (const ai::strong::LevelSettings& level : ai::strong::LEVELS) {
        m_level->addItem(QString::fromUtf8(level.name.data(), static_cast<int>(level.name.size())),
            static_cast<int>(level.level));
    }
    m_level->setToolTip(QStringLiteral(
        "How the computer plays: Standard is the classic computer player; Easy, Medium, Hard "
        "and Strongest are a stronger player held back less at each level."));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(V_PADDING, H_PADDING, V_PADDING, H_PADDING);
    box->addWidget(new QLabel(title, this));
    box->addWidget(m_human);
    box->addWidget(m_minimax);
    // Indented to the text of "Computer", whose setting it is.
    auto* indent = new QHBoxLayout;
    // Indicator width plus label spacing puts the combo's left edge under the text "Computer", not
    // under its round indicator.
    indent->setContentsMargins(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
            + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing),
        0, 0, 0);
    indent->addWidget(m_level);
    box->addLayout(indent);

    auto* group = new QButtonGroup(this);
    group->addButton(m_human);
    group->addButton(m_minimax);
    (humanSet ? m_human : m_minimax)->setChecked(true);
    // Set directly, because the button is checked before the toggled connection exists, so no
    // signal reaches the combo for the initial state.
    m_level->setEnabled(!humanSet);
    connect(m_minimax, &QRadioButton::toggled, m_level, &QComboBox::setEnabled);
}

std::string PlayerSelector::getPlayer() const
{
    return m_human->isChecked() ? "human" : "computer";
}

ai::strong::Level PlayerSelector::getLevel() const
{
    return static_cast<ai::strong::Level>(m_level->currentData().toInt());
}

void PlayerSelector::setLevel(ai::strong::Level level)
{
    // When findData returns -1 for a level missing from the list, the combo is left with no
    // current item.
    m_level->setCurrentIndex(m_level->findData(static_cast<int>(level)));
}

} // namespace chess::gui
