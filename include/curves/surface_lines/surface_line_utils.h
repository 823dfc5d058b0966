#pragma once
// Helpers shared by the surface lines: tag life and deletion, abort
// polling, debug flags, points, number text, and sheet operations (sewing,
// outer boundary edges, the face under a point). Points of the sheet
// operations are in kernel units.

#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "foundry/ustring.h"

namespace Vorn {
namespace ModlCurve {
namespace SurfaceLineUtils {

BRENFOLD_API bool IsTqTagAlive(unsigned tag);
// Puts a part entity to sleep and logs it for deletion; the tag becomes 0.
BRENFOLD_API void DeleteTqTag(unsigned* tag);
BRENFOLD_API void DeleteTqTagList(std::vector<tag_t>& tags);
// A non-zero status unchanged; else 66 (clearing the flag) when the user
// asked to abort, 0 otherwise.
BRENFOLD_API int CheckAbortStatus(int status);
BRENFOLD_API bool IsRDebugStringSet(const char* name);
// A point entity at model coordinates (its display regenerated); 0 when none.
BRENFOLD_API unsigned CreatePointTq(const Math::Point3& point);
// The same from kernel coordinates.
BRENFOLD_API unsigned CreatePoint(const Math::Point3& point);
// Direction at a point of the sheet, in its tangent plane: from previous to
// point, or the fallback without a previous point. 690025 without point or
// sheet.
BRENFOLD_API Math::Vector3 CorrectNormalToSheet(Math::Point3* point, Math::Point3* previous,
                                                const Math::Vector3& fallback, int sheet);
// The value in the user's number format (the classic one when the
// environment names no usable locale).
BRENFOLD_API void ConvertDoubleLanguageSpecific(double value, UString* text);
BRENFOLD_API void ClearIfNotEntity(int* tag);
// The face of the list under the point; accepted faces leave the list. The
// first lookup of a run (*first) takes the nearest face at any distance,
// later ones only a face within the tolerance.
BRENFOLD_API int GetFaceThatIsNormalAtLocation(Math::Point3* point, std::vector<int>& faces, bool* first,
                                               double tolerance, Math::Point3* found);
// Sews the bodies (mode 0 widens the gap ten times; mode 2 refuses several
// results); 0 with the sewn body in bodies[0], or 670458 with the other
// bodies deleted.
BRENFOLD_API int SewSheetBodies(int mode, int count, int* bodies, double tolerance);
// Boundary edges of a body: mode 0 all edges, 1 all laminar loops, 2 the
// loop of the largest box, 3 the other of exactly two loops. *edges is
// caller-freed (SM_free).
BRENFOLD_API void AskOuterLaminarEdges(int body, int mode, int* count, int** edges);

}  // namespace SurfaceLineUtils
}  // namespace ModlCurve
}  // namespace Vorn
