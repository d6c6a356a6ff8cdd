// The program each of the game's lower floors is linked into, with only the floors below it
// and the engine (see the floors in CMakeLists.txt). It is never run: linking it is the check,
// since a call from the floor into one above it leaves a symbol no object defines.
int main() { return 0; }
