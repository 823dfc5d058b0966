#pragma once
// The host's job for the curve-sample geometric utilities, in a part of its
// own: a block edge sampled, the top-face sheet cut by a plane, two touching
// edges joined, two face sheets sewn and the top face's constant-normal
// verdict. 0, or the code of the first step that failed.

int runDemoGeometricUtilities(void* library);
