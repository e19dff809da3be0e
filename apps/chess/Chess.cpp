#include "Chess.h"

#include <iostream>
#include <string>

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "common/StandardOptions.h"
#include "gui/ApplicationIcon.h"
#include "gui/ChessFrame.h"
#include "gui/NativeStyle.h"

namespace chess {

namespace {

    const std::string HELP = std::string(R"(Usage: chess [OPTION]... [FILE.pgn]
Play standard or Gothic chess against the computer or another person.

Opens the game window. Game > New Game chooses who plays White and Black (a person or
the computer) and the board: standard chess on 8x8 squares, or Gothic chess on 10x8
squares with the chancellor (rook and knight) and the archbishop (bishop and knight).
With FILE.pgn, the window opens that game (the first of the file, or one chosen from
its games) at its final position, to go on with the players chosen for it.

Options:
)") + app::STANDARD_OPTIONS_HELP
        + R"(
The usual Qt options (-platform, -style, ...) are accepted as well.
)";

} // namespace

int Chess::main(int argc, char** argv)
{
    // Before the application object, which needs a display.
    if (const auto status = app::answerStandardOptions(argc, argv, "chess", HELP.c_str()))
        return *status;
    QApplication app(argc, argv);
    // The desktop entry's name, which Wayland compositors match the window with.
    QGuiApplication::setDesktopFileName(QLatin1String(gui::APPLICATION_ID));
    QApplication::setWindowIcon(gui::applicationIcon());
    QApplication::setApplicationVersion(QString::fromLatin1(VERSION)); // for Help > About
    // What Qt has not taken for itself: at most one game file.
    QStringList files = QApplication::arguments().mid(1);
    const bool literal = !files.isEmpty() && files.front() == QLatin1String("--");
    if (literal)
        files.removeFirst();
    if (!literal && !files.isEmpty() && files.front().startsWith('-')) {
        std::cerr << "chess: unknown option '" << files.front().toStdString() << "' (try --help)"
                  << std::endl;
        return 2;
    }
    if (files.size() > 1) {
        std::cerr << "chess: one game file at most, not " << files.size() << " (try --help)"
                  << std::endl;
        return 2;
    }
    gui::installNativeStyle(); // on failure it prints its line and Qt's default style stays
    gui::ChessFrame frame; // shows itself
    if (!files.isEmpty()) {
        // Once the window is up; a file that cannot be read is a message box over it.
        QTimer::singleShot(0, &frame, [&frame, file = files.front()] { frame.openGameFile(file); });
    }
    const int status = app.exec();
    std::cout.flush();
    return status;
}

} // namespace chess
