#pragma once
// Test support: fault injection.

extern "C" {
// The k-th kernel call from now (k >= 1) fails with the given error number before
// doing anything; k = 0 cancels.
void VXT_fail_call(int k, int code);
// Kernel calls made since the session started.
long VXT_call_count(void);
// Roll-back marks open now (made by VX_MARK_create and not yet deleted).
int VXT_open_mark_count(void);
}
