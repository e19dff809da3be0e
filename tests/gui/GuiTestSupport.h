#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "Patience.h"
#include "core/Board.h"
#include "core/Player.h"
#include "core/Position.h"
#include "gui/BoardPanel.h"
#include "gui/BoardSelector.h"
#include "gui/NewGame.h"
#include "gui/PlayerSelector.h"
#include "gui/RepaintThrottle.h"

namespace chess::gui::test {

// Serves the event loop until `done` holds or `ms` milliseconds have passed; true if it holds.
// By default the wait ends only where a hang is certain, however loaded the machine.
inline bool waitFor(const std::function<bool()>& done,
    qint64 ms = chess::test::patient(std::chrono::seconds(30)).count())
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return true;
}

// The middle of a square of the view, in the view's pixels.
inline QPoint centreOf(const BoardPanel& panel, Position square)
{
    const int s = panel.tileSize();
    const int h = panel.getBoard().getHeight();
    return { square.x * s + s / 2, (h - 1 - square.y) * s + s / 2 };
}

inline void release(BoardPanel& panel, Position square, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(&panel, button, {}, centreOf(panel, square));
}

// The view as a game's player: the test owns the view, the game must not delete it.
inline std::shared_ptr<Player> asPlayer(BoardPanel& panel)
{
    return std::shared_ptr<Player>(&panel, [](Player*) {});
}

// A player that only counts its turns and keeps the last board it was handed.
class IdlePlayer : public Player
{
public:
    void setActive(std::unique_ptr<Board> board, Side /*side*/, TurnId /*turn*/) override
    {
        board.reset();
        ++activations;
    }
    void setGame(Game* /*game*/) override {}
    void setBoard(Board& /*board*/) override {}

    std::atomic<int> activations { 0 };
};

// Shows a widget, lets its first paint pass, then counts the paints it gets while this lives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget)
        : m_widget(widget)
    {
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
        widget.installEventFilter(this);
    }
    ~PaintCounter() override { m_widget.removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    QWidget& m_widget;
    int m_paints = 0;
};

// Makes `changes` changes to what `widget` shows from a worker thread, a millisecond apart, as
// two fast computers or a search's progress do, while the event thread keeps serving: the widget
// paints at least once and about thirty times a second at most.
inline void expectThrottledPaints(QWidget& widget, int changes, const std::function<void()>& change)
{
    PaintCounter counter(widget);
    std::atomic<bool> done { false };
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
        for (int i = 0; i < changes; ++i) {
            change();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    QTest::qWait(3 * RepaintThrottle::INTERVAL_MS); // the last change's paint
    EXPECT_TRUE(waitFor([&] { return counter.paints() >= 1; }));
    EXPECT_LE(counter.paints(), clock.elapsed() / RepaintThrottle::INTERVAL_MS + 2);
}

// Answers the modal windows the next steps open, in order, while it lives: each handler gets
// the active modal widget and answers it.
class ModalAnswers
{
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalAnswers(std::vector<Handler> handlers)
        : m_handlers(std::move(handlers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }
    bool allAnswered() const { return m_next == m_handlers.size(); }
    std::size_t answered() const { return m_next; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_last || m_next >= m_handlers.size())
            return;
        m_last = modal;
        m_handlers[m_next++](modal);
    }

    std::vector<Handler> m_handlers;
    std::size_t m_next = 0;
    QWidget* m_last = nullptr;
    QTimer m_timer;
};

// The New Game dialog: a player for each side, the game type unless none is given, then "OK"
// or "Cancel".
inline ModalAnswers::Handler newGameAnswer(
    bool whiteHuman, bool blackHuman, std::optional<BoardKind> kind = {}, bool ok = true)
{
    return [=](QWidget* widget) {
        auto* dialog = dynamic_cast<NewGame*>(widget);
        if (dialog == nullptr) {
            ADD_FAILURE() << "not the New Game dialog: " << widget->windowTitle().toStdString();
            widget->close(); // whatever came instead must not hold up the test
            return;
        }
        (whiteHuman ? dialog->whitePanel().humanChoice() : dialog->whitePanel().computerChoice())
            ->click();
        (blackHuman ? dialog->blackPanel().humanChoice() : dialog->blackPanel().computerChoice())
            ->click();
        if (kind) {
            (*kind == BoardKind::GOTHIC ? dialog->boardPanel().gothicChoice()
                                        : dialog->boardPanel().standardChoice())
                ->click();
        }
        (ok ? dialog->okButton() : dialog->cancelButton())->click();
    };
}

// A message box: its title and text, a line apart, go to `said`; then "OK".
inline ModalAnswers::Handler messageBoxAnswer(QString& said)
{
    return [&said](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        said = box->windowTitle() + '\n' + box->text();
        box->accept();
    };
}

// The question before an unfinished game is dropped: `choice` (Save, Discard or Cancel) is
// clicked.
inline ModalAnswers::Handler unsavedGameAnswer(QMessageBox::StandardButton choice)
{
    return [=](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr) {
            ADD_FAILURE() << "no question before the game is dropped";
            widget->close(); // whatever came instead must not hold up the test
            return;
        }
        for (const QMessageBox::StandardButton button :
            { QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel }) {
            if (box->button(button) == nullptr) {
                ADD_FAILURE() << "a button missing: " << box->text().toStdString();
                box->close();
                return;
            }
        }
        box->button(choice)->click();
    };
}

} // namespace chess::gui::test
