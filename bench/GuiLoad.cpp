// How busy the window keeps the event thread while two computers play: a computer-against-
// computer game from the bench suite's endgame, searched two plies deep (short turns), shown in
// the real window for a number of seconds. Prints the event thread's CPU seconds, the whole
// process's, the wall time and the event thread's share of the wall time. A finished game
// starts again. Run by hand under a display (or xvfb-run):
//     build/release/bench/gui_load [SECONDS]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QTimer>

#include "ai/BenchSuite.h"
#include "ai/Minimax.h"
#include "boards/Notation.h"
#include "core/Game.h"
#include "gui/ChessFrame.h"

namespace {

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::shared_ptr<chess::ai::Minimax> computer(chess::StatusDisplay* status)
{
    chess::ai::Properties props = chess::ai::Minimax::getConfig("default");
    props["depth"] = std::to_string(2); // a temporary: GCC 12 warns falsely on a literal
    auto player = std::make_shared<chess::ai::Minimax>(status, props);
    player->setConsole(nullptr);
    player->setWorkerCount(1);
    return player;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    chess::gui::ChessFrame frame;
    frame.show();

    const chess::ai::BenchPosition* endgame = nullptr;
    for (const chess::ai::BenchPosition& position : chess::ai::benchSuite()) {
        if (std::string(position.name) == "standard endgame")
            endgame = &position;
    }
    int games = 0;
    int plies = 0; // of the games already replaced
    const auto startGame = [&] {
        if (frame.getGame())
            plies += frame.getGame()->getBoard().moveCount();
        std::string error;
        auto board = chess::replay(endgame->kind, endgame->moves, error);
        frame.startGame(chess::Game::create(
            &frame, std::move(board), computer(&frame.getProgress()), computer(&frame.getProgress())));
        ++games;
    };
    QTimer::singleShot(0, &frame, startGame);
    QTimer restart;
    QObject::connect(&restart, &QTimer::timeout, &frame, [&] {
        if (frame.getGame() && frame.getGame()->isDone())
            startGame();
    });
    restart.start(100);

    const double guiStart = cpuSeconds(RUSAGE_THREAD);
    const double processStart = cpuSeconds(RUSAGE_SELF);
    const auto wallStart = std::chrono::steady_clock::now();
    double gui = 0;
    double process = 0;
    double wall = 0;
    QTimer::singleShot(seconds * 1000, &frame, [&] {
        gui = cpuSeconds(RUSAGE_THREAD) - guiStart;
        process = cpuSeconds(RUSAGE_SELF) - processStart;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (frame.getGame())
            frame.getGame()->end();
        app.quit();
    });
    app.exec();
    plies += frame.getGame() ? frame.getGame()->getBoard().moveCount() : 0;
    std::printf("games: %d\nplies: %d\nevent thread: %.2f s\nprocess: %.2f s\nwall: %.2f s\n"
                "event thread share: %.1f %%\nevent thread per ply: %.2f ms\n",
        games, plies, gui, process, wall, 100.0 * gui / wall, 1000.0 * gui / plies);
    return 0;
}
