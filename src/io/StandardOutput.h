#pragma once

#include <functional>

namespace chess::io {

// Makes a failed write to standard output fail the program, as it should for any program whose
// output is its result (a full disk, a closed descriptor). Call once at the top of main, before
// any thread starts:
//
//     chess::io::watchStandardOutput("chess-tool");
//
// From then on std::cout writes straight through to the C stream stdout (so lines from several
// threads interleave as before) and the first failed write or flush is remembered. When the
// program exits (return from main or exit()), standard output is flushed, and if anything
// failed the program prints "<program>: cannot write to standard output: <reason>" on standard
// error and ends with status 1 instead.
//
// A closed standard descriptor (0, 1 or 2) is held on /dev/null in the direction it cannot
// serve, so it stays failing and no file the program opens later receives its output.
//
// A broken pipe stays the business of SIGPIPE, which ends the program quietly; a program that
// ignores SIGPIPE sees EPIPE here instead and ends with status 1, also quietly.
//
// `onFailure`, when given, runs once, on the thread whose write failed, right after it failed;
// it must return at once (a long-running program wakes its main thread to stop).
void watchStandardOutput(const char* program, std::function<void()> onFailure = {});

// The errno of the first failed write or flush of standard output; 0 while all went well.
int outputError();

} // namespace chess::io
