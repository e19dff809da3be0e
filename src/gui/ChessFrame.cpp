#include "gui/ChessFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "boards/EmptyBoard.h"
#include "core/Game.h"
#include "gui/ApplicationIcon.h"
#include "gui/BoardPanel.h"
#include "gui/MenuHandler.h"
#include "gui/NewGame.h"
#include "gui/StatusBar.h"

namespace chess::gui {

ChessFrame::ChessFrame()
    : m_emptyBoard(std::make_unique<EmptyBoard>())
{
    setWindowTitle(QStringLiteral("Chess"));
    setWindowIcon(applicationIcon());
    // The window always takes its content's preferred size: not resizable by the user, and it
    // follows the board view when a game of another width begins.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto* content = new QWidget(this);
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    setCentralWidget(content);

    m_handler = std::make_unique<MenuHandler>(*this);
    m_handler->setUpMenu();

    m_display = new BoardPanel(*m_emptyBoard, content);
    m_progress = new StatusBar(content);
    m_progress->setStatus("Ready.");
    box->addWidget(m_display);
    box->addWidget(m_progress);

    layout()->activate();
    centre();
    show();
    // Decorations are known once shown; centre again at the real frame size.
    centre();
}

ChessFrame::~ChessFrame()
{
    stopGame();
    m_reaper.join();
}

void ChessFrame::centre()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect frame = frameGeometry();
    QRect target(QPoint(0, 0), frame.size());
    target.moveCenter(screen->availableGeometry().center());
    move(target.topLeft());
}

void ChessFrame::newGame()
{
    NewGame dialog(*this);
    dialog.exec();
    std::shared_ptr<Game> game = dialog.getGame();
    if (game)
        startGame(std::move(game));
}

void ChessFrame::startGame(std::shared_ptr<Game> game)
{
    stopGame();
    ++m_gameSerial;
    m_game = std::move(game);
    m_game->getBoard().addBoardListener(m_display);
    m_display->showGame(*m_game);
    // Resize now rather than on the next layout pass: the window keeps its top-left corner.
    centralWidget()->layout()->activate();
    layout()->activate();
    m_handler->gameMode(true);
    m_game->begin();
}

void ChessFrame::stopGame()
{
    m_reaper.retire(m_game);
}

void ChessFrame::undo()
{
    // The "Action" menu is enabled only while a game runs.
    if (m_game)
        m_game->undo();
}

void ChessFrame::exit()
{
    close();
}

void ChessFrame::closeEvent(QCloseEvent* event)
{
    stopGame();
    event->accept();
}

std::shared_ptr<Player> ChessFrame::getPlayer()
{
    // The window owns the view: the game may hold it, but never deletes it.
    return std::shared_ptr<Player>(m_display, [](Player*) {});
}

void ChessFrame::setStatus(const std::string& status)
{
    m_progress->setStatus(status);
}

void ChessFrame::endGame()
{
    // Called from the thread that made the final move, with the game's lock held.
    const std::uint64_t serial = m_gameSerial.load();
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (serial == m_gameSerial.load())
                m_handler->gameMode(false);
        },
        Qt::QueuedConnection);
}

} // namespace chess::gui
