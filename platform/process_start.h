#pragma once
// What a program's main does first, before anything else opens a file: the standard
// descriptors, the record of which descriptors the program was given, and the signal
// dispositions that go with the writer. The system's side is posix/process_start.cpp.

namespace Platform {

// First thing in main: records which descriptors are open (the ones the caller gave the
// program; a descriptor name of any other fails as "Bad file descriptor"), then opens
// descriptors 0, 1 and 2 that are closed on the null device for reading only, so that
// nothing opened later (by the toolkit, say) takes their place, and a write to a closed
// standard output fails with "Bad file descriptor".
void OpenClosedStandardDescriptors();

// For a program's main: reads the umask once; makes a write over the file size limit fail
// with "File too large" instead of killing the process; and on every signal whose default
// ends the process and that can be caught (the interrupt, termination, hang-up, quit,
// pipe, alarm, user, CPU-limit, timer, abort, segment, bus, arithmetic, illegal
// instruction, bad system call, trap, profiling, I/O, power and real-time signals) removes
// the pending temporary names before the signal ends the process as it would have (the
// default action is restored and the signal raised again). A signal that the parent chose
// to ignore, or that a handler (a sanitizer's, say) already holds, stays as it is.
void HandleOutputSignals();

// For a command-line program's main: a write into a pipe whose reader has gone ends the
// process quietly, as text filters do ("| head"), even when the parent ignored that.
void EndQuietlyAtClosedPipe();

// For the command-line program: every file read through ReadableFile from now on counts
// as an input of the run, and standard output and descriptor outputs that lead to one
// are refused (see StandardOutput). The window reads and saves its own settings, so it
// never turns this on.
void CountReadFilesAsInputs();

} // namespace Platform
