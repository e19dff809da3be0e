#pragma once

#include <QString>

class QAction;
class QMenu;

namespace chess::gui {

class ChessFrame;

// Builds the main window's menu bar and turns its items into the window's actions. Lives on
// the event thread with the window that owns it.
class MenuHandler
{
public:
    explicit MenuHandler(ChessFrame& parent);

    // "Game" (New Game, Open Game…, Save Game…, Copy Position, Paste Position, Pause, Resign,
    // Offer Draw, Always Promote to Queen, Exit), "Action"
    // (Undo, Redo), "View" (Flip Board, Move List) and "Help" (How to Play, About), with the
    // platform's usual shortcuts. "Action" starts disabled.
    void setUpMenu();
    // "Action" is enabled while there is a game; Undo and Redo when they can act.
    void gameMode(bool mode);
    void setUndoRedo(bool canUndo, bool canRedo);
    // "Save Game…" and "Copy Position" need a game; Pause, Resign and Offer Draw one that runs.
    void setGameItems(bool haveGame, bool running = false);
    // The command text is the item's label without its mnemonic mark; other texts do nothing.
    void actionPerformed(const QString& command);

    QMenu* gameMenu() const { return m_game; }
    QMenu* actionMenu() const { return m_action; }
    QMenu* viewMenu() const { return m_view; }
    QMenu* helpMenu() const { return m_help; }
    QAction* undoItem() const { return m_undo; }
    QAction* redoItem() const { return m_redo; }
    QAction* flipItem() const { return m_flip; }
    QAction* moveListItem() const { return m_moveList; }
    QAction* alwaysQueenItem() const { return m_alwaysQueen; }
    QAction* saveItem() const { return m_save; }
    QAction* copyItem() const { return m_copy; }
    QAction* pauseItem() const { return m_pause; }
    QAction* resignItem() const { return m_resign; }
    QAction* offerDrawItem() const { return m_offerDraw; }

private:
    QMenu* m_game = nullptr; // the menus and items are owned by the menu bar
    QMenu* m_action = nullptr;
    QMenu* m_view = nullptr;
    QMenu* m_help = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_flip = nullptr;
    QAction* m_moveList = nullptr;
    QAction* m_alwaysQueen = nullptr;
    QAction* m_save = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_resign = nullptr;
    QAction* m_offerDraw = nullptr;
    ChessFrame& m_frame;
};

} // namespace chess::gui
