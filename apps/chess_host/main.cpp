// Stands in for a program that embeds the board view: a plain window with a ChessHost filling
// it, initialised once the window exists. The person plays White against the computer.

#include <iostream>
#include <string>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include "common/StandardOptions.h"
#include "gui/ApplicationIcon.h"
#include "gui/ChessHost.h"

namespace {

const std::string HELP = std::string(R"(Usage: chess-host [OPTION]...
Show the chess board view alone in a plain window, as a program embedding it would.

You play White against the computer on the standard board; a message box names the
result.

Options:
)") + chess::app::STANDARD_OPTIONS_HELP;

} // namespace

int main(int argc, char** argv)
{
    // Before the application object, which needs a display.
    if (const auto status
        = chess::app::answerStandardOptions(argc, argv, "chess-host", HELP.c_str()))
        return *status;
    QApplication app(argc, argv);
    QApplication::setWindowIcon(chess::gui::applicationIcon());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* host = new chess::gui::ChessHost(&window);
    layout->addWidget(host);
    window.show();
    host->init();
    const int status = app.exec();
    std::cout.flush();
    return status;
}
