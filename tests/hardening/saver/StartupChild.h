#pragma once

// The other roles of the kill test's child process, beside saving versioned files.
namespace StartupChild {

// --start PROFILE PROGRAM_FOLDER: runs the program's start-up, catalog included, for a user
// whose home is PROFILE and a program file in PROGRAM_FOLDER (where the exports lie), printing
// what the user is told and then the outcome: "ready N" (N products loaded), "already open",
// "must end" or "handed off".
int start(const char *profile, const char *programFolder);

// --hold-lock FOLDER: takes the working folder as a running program does, prints "held" and
// waits to be killed.
int holdLock(const char *folder);

// --import-stop-at STEP FOLDER: imports the folder's exports over its working files and ends
// the process, as a crash would, when the replacement of the working files reaches STEP.
int importAndStop(int step, const char *folder);

} // namespace StartupChild
