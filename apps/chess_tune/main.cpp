// The tuning run: evolves engine configurations over computer-against-computer games until
// the process is stopped (Ctrl-C or SIGTERM) or its output cannot be written. Reads no arguments.

#include <csignal>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <string>
#include <unistd.h>

#include "ai/OptimizeGA.h"
#include "io/StandardOutput.h"

int main()
{
    // Blocked before any thread starts, so every thread of the run inherits the mask and the
    // signals wait here for sigwait instead of interrupting a search.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A failed write ends the run as a stop signal would; the exit then reports it.
    chess::io::watchStandardOutput("chess-tune", [] { kill(getpid(), SIGTERM); });

    bool failed = false;
    try {
        chess::ai::OptimizeGA::Options options;
        // A run that cannot launch its next game wakes this thread as a stop signal would.
        options.onFailure = [](const std::string& /*message*/) { kill(getpid(), SIGTERM); };
        chess::ai::OptimizeGA run(std::move(options));

        int signal = 0;
        sigwait(&stopSignals, &signal);
        run.stop();
        failed = run.hasFailed();
    } catch (const std::exception& error) {
        std::cout << "Tuning run failed: " << error.what() << std::endl;
        return 1;
    }
    return failed ? 1 : 0;
}
