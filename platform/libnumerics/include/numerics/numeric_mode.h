#pragma once
// The session's numeric (curve) mode word. Callers save it, set 1 for the
// duration of an operation and restore the saved value.

#ifdef __cplusplus
extern "C" {
#endif

int cu0007(void);
void cu0008(int mode);

#ifdef __cplusplus
}
#endif
