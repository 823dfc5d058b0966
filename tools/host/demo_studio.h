#pragma once
// The host's job for the studio surface, in a part of its own with a
// 100 x 60 x 40 mm block: one section (the top front edge) along one guide
// (the top left edge), created from a creation data record, with its area.
// 0, or the code of the first step that failed.

int runDemoStudio(void* library);
