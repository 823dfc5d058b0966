#pragma once
// The host's job for sheet shaping, in a part of its own: the block's top
// face as a sheet deformed through its centre raised 5 mm with its four
// edges held. Prints its own heading. 0, or the code of the first step that
// failed.

int runDemoShaping(void* library);
