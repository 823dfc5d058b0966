#pragma once
// The host's job for the Reverse Normal feature, in a part of its own with
// a 100 x 60 x 40 mm block: a through-curves sheet from the top back edge,
// tangent to the top face, its normal at the middle printed before and
// after a Reverse Normal feature turns it. 0, or the code of the first step
// that failed.

int runDemoFlipNormal(void* library);
