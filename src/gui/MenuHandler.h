#pragma once

#include <QString>

class QMenu;

namespace chess::gui {

class ChessFrame;

// Builds the main window's menu bar and turns its items into the window's actions. Lives on
// the event thread with the window that owns it.
class MenuHandler
{
public:
    explicit MenuHandler(ChessFrame& parent);

    // "Game" (New Game, a separator, Exit) and "Action" (Undo); "Action" starts disabled.
    void setUpMenu();
    // "Action" is enabled while a game runs.
    void gameMode(bool mode);
    // The command text is the item's label without its mnemonic mark; other texts do nothing.
    void actionPerformed(const QString& command);

    QMenu* gameMenu() const { return m_game; }
    QMenu* actionMenu() const { return m_action; }

private:
    QMenu* m_game = nullptr; // owned by the menu bar
    QMenu* m_action = nullptr; // owned by the menu bar
    ChessFrame& m_frame;
};

} // namespace chess::gui
