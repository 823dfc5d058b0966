#pragma once
// The older build's own job of the host's main job.

int runDemoLegacy(void* library);
