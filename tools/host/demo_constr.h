#pragma once
// The host's job for datums defined by constraints, run in the first process
// after the part job: a block in a part of its own, datum planes and an axis
// created, edited, flipped and made fixed through the library's exported
// functions. 0, or the code of the first step that failed.

int runDemoConstraintDatums(void* library);
