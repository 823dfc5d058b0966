#pragma once
// The host's job for bridge curves: a bridge between the ends of two lines
// that meets both tangentially, with the tangent it leaves and arrives
// along, then the same bridge with curvature continuity and as a conic. 0,
// or the code of the first step that failed.

int runDemoBridge(void* library);
