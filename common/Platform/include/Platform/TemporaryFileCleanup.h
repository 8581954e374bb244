#pragma once

namespace Vexa::Platform {

// For programs, never for the plug-in (a host owns its signals): on SIGTERM, SIGINT or SIGHUP,
// removes the temporary file of every AtomicFileWriter not yet committed, then ends the
// process as the signal would have. A signal the parent set to be ignored stays ignored.
void removeTemporaryFilesOnTermination();

} // namespace Vexa::Platform
