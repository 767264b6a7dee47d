// The utility library: token readers, fatal messages and data-file routines.
