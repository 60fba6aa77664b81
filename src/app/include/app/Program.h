#pragma once

// Starts the program in an existing QApplication and runs it to its end.
// Returns the exit status, 0 however the program ends.
int runQuorinPrime();

// The look every window is built with; before any window is created.
void prepareApplication();
