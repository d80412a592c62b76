#pragma once
// What becomes of the work still running when the event loop has ended: the
// one place that decides it, called by main() after exec().
//
// Every work in progress is given up (its data layer stops at the next check
// and commits nothing after it), then its thread is waited for a bounded
// time. A thread still inside a system call on a share that stopped
// answering cannot be stopped, and may be using what the static destructors
// would destroy under it: then the process ends at once, its standard output
// and error flushed, without them. Nothing else is left to flush: the local
// preferences are written and synced by each change itself.

namespace Uscita {
inline constexpr int AttesaThreadMs = 2000;

// Returns `codice` once every thread has returned (the program then ends as
// usual); otherwise ends the process with `codice` and does not return.
int Concludi(int codice, int attesaMs = AttesaThreadMs);
} // namespace Uscita
