#pragma once
// The windows run their work on the shared folder beside them: a test that
// presses a button waits here for the result to be shown.

// Processes events until no job of the program is at work. After `massimoMs`
// the running test fails and the answer is false.
bool AttendiLavori(int massimoMs = 20000);
