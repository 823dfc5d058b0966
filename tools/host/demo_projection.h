#pragma once
// The host's job for projected curves: a line over a 100 x 60 x 40 mm
// kernel block projected onto its top face along a vector and along the face
// normals, and a point along the normals; their ends and lengths. 0, or the
// code of the first step that failed.

int runDemoProjection(void* library);
