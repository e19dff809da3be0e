#include "gui/PlayerSelector.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace chess::gui {

PlayerSelector::PlayerSelector(const QString& title, bool humanSet, QWidget* parent)
    : QWidget(parent)
    , m_human(new QRadioButton(QStringLiteral("Human"), this))
    , m_minimax(new QRadioButton(QStringLiteral("Computer"), this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(V_PADDING, H_PADDING, V_PADDING, H_PADDING);
    box->addWidget(new QLabel(title, this));
    box->addWidget(m_human);
    box->addWidget(m_minimax);

    auto* group = new QButtonGroup(this);
    group->addButton(m_human);
    group->addButton(m_minimax);
    (humanSet ? m_human : m_minimax)->setChecked(true);
}

std::string PlayerSelector::getPlayer() const
{
    return m_human->isChecked() ? "human" : "computer";
}

} // namespace chess::gui
