#pragma once
// The host's job for arc splines, in a part of its own: a planar spline on
// the top face of a block approximated by arcs and straights (each segment,
// the largest deviation, the curve made), and a tri-arc built from Hermite
// data. 0, or the code of the first step that failed.

int runDemoArcSplines(void* library);
