#pragma once

#include <string>

#include <QWidget>

class QRadioButton;

namespace chess::gui {

// The new-game dialog's column "Game type:" with the choices "Standard" and "Gothic".
class BoardSelector : public QWidget
{
public:
    static constexpr int H_PADDING = 10; // above and below
    static constexpr int V_PADDING = 15; // left and right

    explicit BoardSelector(QWidget* parent = nullptr);

    // "chess" or "gothic".
    std::string getBoard() const;

    QRadioButton* standardChoice() const { return m_standard; }
    QRadioButton* gothicChoice() const { return m_gothic; }

private:
    QRadioButton* m_standard;
    QRadioButton* m_gothic;
};

} // namespace chess::gui
