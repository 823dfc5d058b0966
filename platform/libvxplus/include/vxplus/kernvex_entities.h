#pragma once
// Kernel entities held by plain objects: copies, deletion and the life test.

namespace Vorn {
namespace VXPlus {

// A copy of a body or free geometry; 0 when the tag is dead or the copy fails.
int CopyKernvexEntity(int entity);
// Deletes a body or free geometry; 0 and dead tags are ignored.
void DeleteKernvexEntity(int entity);
// The tag names a live kernel entity.
bool EntityIsAlive(int entity);

}  // namespace VXPlus
}  // namespace Vorn
