#include "Expansion.h"

#include <cstdio>

// Stand-in entry point while the window is being built: expands the default generator and reports it.
int main() {
    Generator Gen;
    Tpolyline Line;
    BuildCurve(Gen, Line, 1);
    std::printf("Kurvilon: default generator, %d segment(s), %d point(s)\n", Gen.SegCount, Line.Count + 1);
    return 0;
}
