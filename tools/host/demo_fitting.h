#pragma once
// The host's job for curve fitting: the rim of a kernel cylinder refitted by
// least squares through the intersection curves' fitter factory, with the
// deviation the fit reached and the poles it took; then a spline shaped
// through a moved point. 0, or the code of the first step that failed.

int runDemoFitting(void* library);
