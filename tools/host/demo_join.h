#pragma once
// The host's job for joining curves, in a part of its own: two lines meeting
// at a right angle joined into one curve. 0, or the code of the first step
// that failed.

int runDemoJoin(void* library);
