// The head extraction program.
