#pragma once
// Pieces shared by the text engine's files.

#include <array>
#include <vector>

#include "shapes/ttg.h"

// The engine's data of a client: the cubic poles of every curve it made,
// per character in the character's curve order, the curves a join
// replaced and those a projection onto faces replaced.
struct TTG_engine_data_s {
  std::vector<std::vector<std::array<double, 12>>> poles;
  std::vector<tag_t> replaced;
  std::vector<tag_t> masters;
};

namespace ttg {

inline constexpr int kLatestAlgorithmVersion = 2;

// The outward unit normal of the face nearest the point (part units) among
// the kernel faces. Raises TTG_ERR_glyph when it cannot be found.
void FaceNormalAt(int num_faces, const tag_t* faces, const double point[3], double normal[3]);

// Frees a character's segments and curve lists (not the curves) and zeroes it.
void FreeCharacter(TTG_character_t* character);

}  // namespace ttg
