#pragma once
// The host's job for the bridge surface: a tangent bridge between the top
// front and bottom front edges of a 100 x 60 x 40 mm block. Prints one line;
// answers 0, or the code of the failed step.
int runDemoBridgeSurface(void* library);
