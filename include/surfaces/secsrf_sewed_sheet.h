#pragma once
// One sheet body sewn from faces.

#ifdef __cplusplus
extern "C" {
#endif

// Makes a sheet of each of the n kernel faces (0 entries are skipped) and
// sews them into one sheet body within the tolerance (part units). Returns 0
// with the new sheet in *sheet; 1 when no face is given, 2 when the faces do
// not sew into one body (*flag: the number of bodies left apart), or the
// kernel's code; on failure *sheet is 0 and nothing is left behind.
int SECSRF__mk_sewed_sheet(int n, int* kernel_faces, double tolerance, int* sheet, int* flag);
// As SECSRF__mk_sewed_sheet, with the curve-fit version raised to at least
// version for the call and restored afterwards.
int SECSRF_mk_sewed_sheet_ver(int n, int* kernel_faces, double tolerance, int* sheet, int* flag, int version);

#ifdef __cplusplus
}
#endif
