/*
 * Builds the two texts of a CUDA resource failure: a technical one for the log and a short
 * sentence for the user. It lays both out in the fatal dialog text, which showFatalGpuError logs
 * and hands to whatever presenter is installed.
 */
#include "Errors/CudaMemoryException.h"

#include "Errors/FatalErrorPresenter.h"
#include "Log/LogMessage.h"

#include <cuda_runtime.h>

namespace Vexa {

namespace {

// Codes compared with m_code: each picks its own user sentence, and the first also adds the
// remedies list to the dialog.
constexpr int kCodeMemoryAllocation = 2;
constexpr int kCodeInvalidDevice = 101;
constexpr int kCodeLaunchOutOfResources = 701;

// Gives a message such as CUDA Error, the runtime's text, "in" and the expression, then the file
// and line in parentheses; an empty expression drops the "in" part, and the file path is kept
// whole.
std::string buildTechnicalMessage(int code, std::string_view sourceFile, int sourceLine,
                                  std::string_view expression)
{
    std::string message = "CUDA Error: ";
    message += cudaGetErrorString(static_cast<cudaError_t>(code));
    if (!expression.empty()) {
        message += " in ";
        message += expression;
    }
    message += " (";
    message += sourceFile;
    message += ":";
    message += std::to_string(sourceLine);
    message += ")";
    return message;
}

const char* const kRemedies[] = {
    "Reduce timeline resolution (proxy)",
    "Close other GPU applications",
    "Disable some Ondrelle modules",
    "Use a GPU with more VRAM",
};

} // namespace

CudaMemoryException::CudaMemoryException(int code, std::string_view sourceFile, int sourceLine,
                                         std::string_view expression, std::string_view userMessage)
    : m_code(code),
      m_technicalMessage(buildTechnicalMessage(code, sourceFile, sourceLine, expression)),
      m_userMessage(userMessage.empty() ? userMessageForCode(code) : std::string(userMessage))
{
}

// Any code other than these three falls back to the generic sentence.
std::string CudaMemoryException::userMessageForCode(int code)
{
    switch (code) {
    case kCodeMemoryAllocation: return "Not enough GPU memory to process this image.";
    case kCodeInvalidDevice: return "Invalid GPU device.";
    case kCodeLaunchOutOfResources: return "GPU kernel resources exhausted.";
    default: return "An unexpected GPU error occurred.";
    }
}

// Heading, a rule of 28 dashes, the user sentence, the technical details, the solutions only for
// an allocation failure, then the closing line.
std::string CudaMemoryException::fatalDialogText(std::string_view context) const
{
    std::string text(context);
    text += " - GPU Memory Error\n";
    text += std::string(28, '-');
    text += "\n\n";
    text += m_userMessage;
    text += "\n\nTechnical details:\n";
    text += m_technicalMessage;
    text += "\n\n";
    if (m_code == kCodeMemoryAllocation) {
        text += "Solutions:\n";
        for (const char* remedy : kRemedies) {
            text += "  - ";
            text += remedy;
            text += "\n";
        }
        text += "\n";
    }
    text += "The plugin will now stop.";
    return text;
}

void CudaMemoryException::showFatalGpuError(std::string_view context) const
{
    logMessage(m_technicalMessage, LogLevel::error);
    // The failure is reported here; later launch checks must not see it again.
    (void)cudaGetLastError();
    // The whole dialog text is logged too, so it survives when no presenter is installed and
    // nothing is shown.
    const std::string text = fatalDialogText(context);
    logMessage(text, LogLevel::error);
    presentFatalError("ONDRELLE", text);
}

} // namespace Vexa
