#include "gui/MenuHandler.h"

#include <QAction>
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
    const auto addItem = [this](QMenu* menu, const QString& label, const QString& command) {
        QAction* item = menu->addAction(label);
        QObject::connect(
            item, &QAction::triggered, &m_frame, [this, command] { actionPerformed(command); });
    };

    m_game = bar->addMenu(QStringLiteral("&Game"));
    addItem(m_game, QStringLiteral("&New Game"), QStringLiteral("New Game"));
    m_game->addSeparator();
    addItem(m_game, QStringLiteral("E&xit"), QStringLiteral("Exit"));

    m_action = bar->addMenu(QStringLiteral("&Action"));
    addItem(m_action, QStringLiteral("&Undo"), QStringLiteral("Undo"));
    gameMode(false);
}

void MenuHandler::gameMode(bool mode)
{
    m_action->setEnabled(mode);
    m_action->menuAction()->setEnabled(mode);
}

void MenuHandler::actionPerformed(const QString& command)
{
    if (command == QLatin1String("New Game"))
        m_frame.newGame();
    else if (command == QLatin1String("Undo"))
        m_frame.undo();
    else if (command == QLatin1String("Exit"))
        m_frame.exit();
}

} // namespace chess::gui
