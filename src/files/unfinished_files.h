#pragma once

namespace files {

// The files a program has begun but not yet put in place, kept where a signal
// handler can reach them without allocating or locking: a fixed table of
// paths. A process ended by a signal or by a library's call to exit() would
// otherwise leave them behind, half-written, under names nobody will clean up.

// Records `path` as unfinished; returns its slot, or -1 when the table is full
// or the path too long (the file is then removed only on the ordinary paths).
int rememberUnfinished(const char* path);
// The file of `slot` was put in place or removed: forget it. -1 is ignored.
void forgetUnfinished(int slot);

// A file of a result being renamed over its earlier version, which is kept
// meanwhile under a second name `kept` (a hard link; none when there was no
// earlier file). Until forgotten, a signal puts the earlier version back (or
// removes a new file that had none), whether or not the rename was made yet,
// so that a result interrupted while its files are put in place is the
// earlier one whole. `temporary` is the new file's name before the rename;
// empty when the file is being removed from the result rather than replaced.
// Returns the slot, or -1 when the table is full or a path too long.
int rememberReplacement(const char* temporary, const char* kept, const char* final);
void forgetReplacement(int slot);

// Puts back every replacement begun, then removes every unfinished file.
// Async-signal-safe; for handlers of fatal
// library errors that end the process with _exit.
void removeUnfinished();

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the unfinished files
// and then end the process as the signal asks (its default action), and so
// does exit() called with files unfinished (a drawing library's fatal error),
// after one line on standard error naming the first of them. Signals that are
// ignored or already handled by someone else are left alone. Call once, in a
// command that writes results; not where a window library takes these signals
// as close requests.
void removeUnfinishedOnSignalOrExit();

}  // namespace files
