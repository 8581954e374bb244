#pragma once
// The exported look as a file: a .cube, or a CLF when the path ends in ".clf". The file appears
// whole or not at all: the text goes to a temporary file beside it, which replaces the target
// only once everything was written.

#include "Lut/CubeLut.h"

#include <string>

namespace Vexa {

enum class LookLutFormat { Cube, Clf };

// ".clf" in any letter case chooses CLF; everything else is a .cube.
LookLutFormat lookLutFormatOf(const std::string& path);

// Writes `lut` to `path` and returns the resulting status (0 on success); on any other status
// the target is untouched and no temporary file is left. Throws std::invalid_argument
// "Error when creating file" when the file cannot be created there (no such folder, no right to
// write, a symbolic link, or something other than a regular file in the way).
int writeLookLutFile(const CubeLut& lut, const std::string& path);

} // namespace Vexa
