#pragma once

#include <string>

#include <QWidget>

class QRadioButton;

namespace chess::gui {

// One column of the new-game dialog: a side's title over the choices "Human" and "Computer".
class PlayerSelector : public QWidget
{
public:
    static constexpr int H_PADDING = 10; // above and below
    static constexpr int V_PADDING = 15; // left and right

    PlayerSelector(const QString& title, bool humanSet, QWidget* parent = nullptr);

    // "human" or "computer".
    std::string getPlayer() const;

    QRadioButton* humanChoice() const { return m_human; }
    QRadioButton* computerChoice() const { return m_minimax; }

private:
    QRadioButton* m_human;
    QRadioButton* m_minimax;
};

} // namespace chess::gui
