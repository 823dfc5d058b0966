#pragma once
// The host's job for face approximation, in a part of its own: the top face
// of a 100 x 60 x 40 mm block and a trapezoid sheet face (a trimmed plane)
// made into B-spline surfaces, told with their degrees, pole counts, areas,
// largest deviations and the treatment the trimmed face got. 0, or the code
// of the first step that failed.

int runDemoFaceApprox(void* library);
