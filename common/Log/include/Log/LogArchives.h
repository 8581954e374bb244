#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace Vexa {

// How many archived logs of one host survive a start-up.
inline constexpr std::size_t keptLogArchives = 10;

// Moves the previous process's log, when there is one, to an archive stamped with the local
// time `now`. An archive name already taken (two starts in the same second) moves on to the
// next second's stamp instead of replacing that archive. When the move fails the old log
// stays where it is. Returns the archive path, or empty when nothing was archived.
std::string archivePreviousLog(const std::string& logFolder, const std::string& baseName,
                               std::chrono::system_clock::time_point now);

// Deletes the oldest archives of `baseName` beyond the newest `keep`. Names that are not
// exactly the base, "_", a stamp and ".log" are never touched. Problems are written to the
// user log, so call this once the log is open.
void pruneLogArchives(const std::string& logFolder, const std::string& baseName,
                      std::size_t keep = keptLogArchives);

} // namespace Vexa
