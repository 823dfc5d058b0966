#pragma once
// Files of the system layer that outside input may name: debug logs are
// opened only inside the debug directory (foundry/debug_files.h).

#include <cstdio>

namespace Vorn {
namespace System {

// Opens path with the mode of fopen. A relative path is taken inside the
// debug directory; a path that leads outside it (through "..", a symbolic
// link or an absolute path elsewhere), a path that names a directory, or a
// mode other than r, w, a (with +) is refused: null, errno EACCES or EINVAL.
// A file that exists is opened without following a symbolic link.
FILE* SYSS_fopen(const char* path, const char* mode);

}  // namespace System
}  // namespace Vorn
