// Removes a folder this program made, with everything in it, never following
// a symbolic link out of it, and whatever modes its folders were given.
#pragma once

// Returns 0, or -1 with errno set.
int remove_tree(const char* path);
