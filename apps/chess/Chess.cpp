#include "Chess.h"

#include <iostream>
#include <string>

#include <QApplication>

#include "common/StandardOptions.h"
#include "gui/ApplicationIcon.h"
#include "gui/ChessFrame.h"
#include "gui/NativeStyle.h"

namespace chess {

namespace {

const std::string HELP = std::string(R"(Usage: chess [OPTION]...
Play standard or Gothic chess against the computer or another person.

Opens the game window. Game > New Game chooses who plays White and Black (a person or
the computer) and the board: standard chess on 8x8 squares, or Gothic chess on 10x8
squares with the chancellor (rook and knight) and the archbishop (bishop and knight).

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
    gui::installNativeStyle(); // on failure it prints its line and Qt's default style stays
    gui::ChessFrame frame; // shows itself
    const int status = app.exec();
    std::cout.flush();
    return status;
}

} // namespace chess
