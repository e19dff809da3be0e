#pragma once

namespace chess {

// The windowed game's entry point: installs the platform's widget style and opens the main
// window. The process runs until the window is closed or "Exit" is chosen, and then ends with
// status 0. --help and --version are answered without opening it.
class Chess
{
public:
    Chess() = delete;
    static int main(int argc, char** argv);
};

} // namespace chess
