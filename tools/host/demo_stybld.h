#pragma once
// The host's job for styled blends: a blend between the block's top and
// front faces with law tubes of radius 5 mm, its tangent-holding curves and
// the deviation from its walls. Prints one line; answers 0, or the code of
// the failed step.

int runDemoStyledBlend(void* library);
