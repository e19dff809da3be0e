#include "gui/ChessHost.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

#include "ai/Minimax.h"
#include "boards/StandardBoard.h"
#include "core/Game.h"
#include "gui/BoardPanel.h"
#include "gui/NativeStyle.h"

namespace chess::gui {

ChessHost::ChessHost(QWidget* parent)
    : QWidget(parent)
{}

ChessHost::~ChessHost()
{
    {
        // A turn thread waiting for its box stops waiting: the box will not come.
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_boxDone.notify_all();
    if (m_game) {
        // The view and this listener go away with the host; no thread of the game may still
        // call them. A computer turn in progress finishes its search first.
        m_game->end();
        m_game->join();
    }
}

void ChessHost::setBlackPlayer(std::shared_ptr<Player> player)
{
    m_black = std::move(player);
}

void ChessHost::init()
{
    installNativeStyle(); // on failure it prints its line and Qt's default style stays

    // The classic players' host keeps the classic rules: queen-only promotions.
    auto board = std::make_unique<StandardBoard>(Promotions::QUEEN);
    Board& shown = *board;

    m_panel = new BoardPanel(shown, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel);

    // The host owns the view through Qt: the game may hold it but never deletes it.
    std::shared_ptr<Player> white(m_panel, [](Player*) {});
    std::shared_ptr<Player> black = m_black ? m_black : std::make_shared<ai::Minimax>(nullptr);
    // No display: nothing shows status or progress. The view is not the game board's listener,
    // so it repaints on its own clicks and when the game hands it a board.
    m_game = Game::create(nullptr, std::move(board), std::move(white), std::move(black));
    m_game->addListener(this);
    m_game->begin();
}

void ChessHost::gameEvent(Game& game)
{
    if (!game.isDone())
        return;
    QString message;
    const std::optional<Outcome> outcome = game.getOutcome();
    if (outcome && outcome->reason == Outcome::Reason::CHECKMATE)
        message = outcome->winner == Side::WHITE ? QStringLiteral("White wins")
                                                 : QStringLiteral("Black wins");
    else if (outcome && outcome->reason != Outcome::Reason::STALEMATE)
        message = QString::fromStdString(std::string(outcome->statusText()));
    else
        message = QStringLiteral("Stalemate");

    if (QThread::currentThread() == thread()) {
        showResult(message);
        return;
    }

    // Not Qt::BlockingQueuedConnection: its wait could not be called off if the host were
    // destroyed first, and the destructor waits for this thread.
    std::unique_lock lock(m_mutex);
    if (m_closing)
        return;
    const unsigned ticket = ++m_boxesRequested;
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            const QPointer<ChessHost> self(this);
            showResult(message);
            if (!self)
                return; // destroyed while the box was open; the wait was called off then
            {
                std::lock_guard done(m_mutex);
                ++m_boxesDone;
            }
            m_boxDone.notify_all();
        },
        Qt::QueuedConnection);
    m_boxDone.wait(lock, [this, ticket] { return m_boxesDone >= ticket || m_closing; });
}

void ChessHost::showResult(const QString& message)
{
    // The game has handed the view its final board; paint it now, before the box's own event
    // loop gets to the queued repaint.
    if (m_panel)
        m_panel->repaint();
    QMessageBox::information(nullptr, QString(), message);
}

} // namespace chess::gui
