// The accounting program.
