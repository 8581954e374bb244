/*
 * Maps a dialog's numeric type to a log level: 1 gives warning, 2 error, and any other value info.
 */
#include "Dialogs/DialogRequest.h"

namespace Vexa::Dialogs {

LogLevel logLevelOfDialogType(std::int32_t type)
{
    switch (type) {
    case 1:
        return LogLevel::warning;
    case 2:
        return LogLevel::error;
    default:
        return LogLevel::info;
    }
}

} // namespace Vexa::Dialogs
