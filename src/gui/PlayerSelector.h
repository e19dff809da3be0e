#pragma once

#include <string>

#include <QWidget>

#include "ai/strong/Level.h"

class QComboBox;
class QRadioButton;

namespace chess::gui {

// One column of the new-game dialog: a side's title over the choices "Human" and "Computer",
// and under them the computer's level: "Standard" (the classic computer player) or one of the
// strong player's levels, "Easy" to "Strongest". The level can be chosen only while "Computer"
// is.
class PlayerSelector : public QWidget
{
public:
    static constexpr int H_PADDING = 10; // above and below
    static constexpr int V_PADDING = 15; // left and right

    PlayerSelector(const QString& title, bool humanSet, QWidget* parent = nullptr);

    // "human" or "computer".
    std::string getPlayer() const;
    // The level chosen for the computer (also while "Human" is chosen); Standard at first.
    ai::strong::Level getLevel() const;
    void setLevel(ai::strong::Level level);

    QRadioButton* humanChoice() const { return m_human; }
    QRadioButton* computerChoice() const { return m_minimax; }
    QComboBox* levelChoice() const { return m_level; }

private:
    QRadioButton* m_human;
    QRadioButton* m_minimax;
    QComboBox* m_level;
};

} // namespace chess::gui
