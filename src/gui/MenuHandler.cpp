/*
 * Builds the frame's menu bar and links each item to a command text, which actionPerformed maps to
 * one of the frame's methods. setUpMenu must run before the enabling methods, because they use the
 * item pointers it fills. It leaves the menus in their no-game state. The frame then calls
 * gameMode, setGameItems and setUndoRedo as the game changes. Checkable items pass their new
 * checked state to the frame, not a toggle request.
 */
#include "gui/MenuHandler.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "gui/ChessFrame.h"

namespace chess::gui {

MenuHandler::MenuHandler(ChessFrame& parent)
    : m_frame(parent)
{}

void MenuHandler::setUpMenu()
{
    QMenuBar* bar = m_frame.menuBar();
    // The frame is the connection's context, so the connection goes away with the frame. An empty
    // shortcut means the item has no key.
    const auto addItem = [this](QMenu* menu, const QString& label, const QString& command,
                             const QKeySequence& shortcut = {}) {
        QAction* item = menu->addAction(label);
        item->setShortcut(shortcut);
        QObject::connect(
            item, &QAction::triggered, &m_frame, [this, command] { actionPerformed(command); });
        return item;
    };

    m_game = bar->addMenu(QStringLiteral("&Game"));
    // A standard key such as QKeySequence::New takes the platform's usual keys and may have none
    // on some platforms.
    addItem(m_game, QStringLiteral("&New Game"), QStringLiteral("New Game"), QKeySequence::New);
    addItem(
        m_game, QStringLiteral("&Open Game…"), QStringLiteral("Open Game…"), QKeySequence::Open);
    m_save = addItem(
        m_game, QStringLiteral("&Save Game…"), QStringLiteral("Save Game…"), QKeySequence::Save);
    m_game->addSeparator();
    m_copy = addItem(m_game, QStringLiteral("&Copy Position"), QStringLiteral("Copy Position"));
    addItem(m_game, QStringLiteral("&Paste Position"), QStringLiteral("Paste Position"));
    m_game->addSeparator();
    m_pause = addItem(m_game, QStringLiteral("Pa&use"), QStringLiteral("Pause"),
        QKeySequence(Qt::CTRL | Qt::Key_P));
    // Qt flips a checkable action's state before it emits triggered, so actionPerformed reads the
    // state just chosen.
    m_pause->setCheckable(true);
    m_resign = addItem(m_game, QStringLiteral("&Resign"), QStringLiteral("Resign"));
    m_offerDraw = addItem(m_game, QStringLiteral("Offer &Draw"), QStringLiteral("Offer Draw"));
    m_game->addSeparator();
    m_alwaysQueen = addItem(m_game, QStringLiteral("Always Promote to &Queen"),
        QStringLiteral("Always Promote to Queen"));
    m_alwaysQueen->setCheckable(true);
    m_game->addSeparator();
    addItem(m_game, QStringLiteral("E&xit"), QStringLiteral("Exit"), QKeySequence::Quit);

    m_action = bar->addMenu(QStringLiteral("&Action"));
    m_undo = addItem(m_action, QStringLiteral("&Undo"), QStringLiteral("Undo"), QKeySequence::Undo);
    m_redo = addItem(m_action, QStringLiteral("&Redo"), QStringLiteral("Redo"), QKeySequence::Redo);

    m_view = bar->addMenu(QStringLiteral("&View"));
    m_flip = addItem(m_view, QStringLiteral("&Flip Board"), QStringLiteral("Flip Board"),
        QKeySequence(Qt::CTRL | Qt::Key_F));
    m_flip->setCheckable(true);
    m_moveList = addItem(m_view, QStringLiteral("&Move List"), QStringLiteral("Move List"));
    m_moveList->setCheckable(true);

    m_help = bar->addMenu(QStringLiteral("&Help"));
    addItem(m_help, QStringLiteral("&How to Play"), QStringLiteral("How to Play"),
        QKeySequence::HelpContents);
    addItem(m_help, QStringLiteral("&About"), QStringLiteral("About"));

    // The no-game state: Action is disabled, Undo and Redo are off, and no game item is available.
    gameMode(false);
    setUndoRedo(false, false);
    setGameItems(false);
}

void MenuHandler::setGameItems(bool haveGame, bool running)
{
    // Called as setGameItems(true) when a game has ended, this leaves Save and Copy on, while
    // Pause, Resign and Offer Draw go off because running defaults to false.
    m_save->setEnabled(haveGame);
    m_copy->setEnabled(haveGame);
    m_pause->setEnabled(running);
    m_resign->setEnabled(running);
    m_offerDraw->setEnabled(running);
}

void MenuHandler::gameMode(bool mode)
{
    // This disables the menu's title in the bar as well, so the menu greys out and cannot be
    // opened.
    m_action->setEnabled(mode);
    m_action->menuAction()->setEnabled(mode);
}

void MenuHandler::setUndoRedo(bool canUndo, bool canRedo)
{
    m_undo->setEnabled(canUndo);
    m_redo->setEnabled(canRedo);
}

void MenuHandler::actionPerformed(const QString& command)
{
    // The texts must match the commands given in setUpMenu exactly. The ones ending in "…" are
    // compared as QStringLiteral because that character is not Latin-1. Any other text falls
    // through every branch and does nothing.
    if (command == QLatin1String("New Game"))
        m_frame.newGame();
    else if (command == QStringLiteral("Open Game…"))
        m_frame.openGame();
    else if (command == QStringLiteral("Save Game…"))
        m_frame.saveGame();
    else if (command == QLatin1String("Copy Position"))
        m_frame.copyPosition();
    else if (command == QLatin1String("Paste Position"))
        m_frame.pastePosition();
    else if (command == QLatin1String("Pause"))
        m_frame.setPaused(m_pause->isChecked());
    else if (command == QLatin1String("Resign"))
        m_frame.resign();
    else if (command == QLatin1String("Offer Draw"))
        m_frame.offerDraw();
    else if (command == QLatin1String("Undo"))
        m_frame.undo();
    else if (command == QLatin1String("Redo"))
        m_frame.redo();
    else if (command == QLatin1String("Flip Board"))
        m_frame.setFlipped(m_flip->isChecked());
    else if (command == QLatin1String("Always Promote to Queen"))
        m_frame.setAlwaysQueen(m_alwaysQueen->isChecked());
    else if (command == QLatin1String("Move List"))
        m_frame.showMoveList(m_moveList->isChecked());
    else if (command == QLatin1String("How to Play"))
        m_frame.showHowToPlay();
    else if (command == QLatin1String("About"))
        m_frame.showAbout();
    else if (command == QLatin1String("Exit"))
        m_frame.exit();
}

} // namespace chess::gui
