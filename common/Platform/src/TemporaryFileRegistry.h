#pragma once
// The temporary files of the AtomicFileWriters open in this process, kept where a signal
// handler can read them without allocating or locking.

namespace Vexa::Platform::detail {

// Remembers `path` until forgetTemporaryFile; returns the slot, or -1 when every slot is taken
// (the file then merely loses its clean-up on a signal).
int rememberTemporaryFile(const char* path);
void forgetTemporaryFile(int slot);

// Async-signal-safe: unlinks every remembered file.
void unlinkRememberedTemporaryFiles();

} // namespace Vexa::Platform::detail
