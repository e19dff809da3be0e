/*
 * Builds the game-type column: a label and two radio buttons in one exclusive group, so checking
 * one unchecks the other. Standard starts checked, so getBoard always has a choice to report.
 */
#include "gui/BoardSelector.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace chess::gui {

BoardSelector::BoardSelector(QWidget* parent)
    : QWidget(parent)
    , m_standard(new QRadioButton(QStringLiteral("Standard"), this))
    , m_gothic(new QRadioButton(QStringLiteral("Gothic"), this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(V_PADDING, H_PADDING, V_PADDING, H_PADDING);
    box->addWidget(new QLabel(QStringLiteral("Game type:"), this));
    box->addWidget(m_standard);
    box->addWidget(m_gothic);

    auto* group = new QButtonGroup(this);
    group->addButton(m_standard);
    group->addButton(m_gothic);
    m_standard->setChecked(true);
}

std::string BoardSelector::getBoard() const
{
    // Any state but Standard checked answers "gothic"; the group keeps exactly one of the two
    // checked.
    return m_standard->isChecked() ? "chess" : "gothic";
}

} // namespace chess::gui
