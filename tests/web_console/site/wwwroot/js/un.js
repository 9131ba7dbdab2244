var un = 1; // premier
assert(un);
