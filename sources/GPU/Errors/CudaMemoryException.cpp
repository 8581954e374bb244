/*
 * Turns a failed CUDA call into an exception that carries two texts: a technical one, built from
 * the runtime's error string, the call text and the source location, and a sentence for the user,
 * which comes from the code table unless the thrower supplies one. showFatalGpuError does the
 * reporting. It logs the technical text, clears the runtime's last error, and then assembles the
 * full fatal text. That text is both logged and handed to the modal dialog.
 */
#include "GPU/Errors/CudaMemoryException.h"

#include "Dialogs/ModalMessage.h"
#include "Log/LogMessage.h"

#include <cuda_runtime_api.h>

namespace Vexa {

namespace {

constexpr const char* kFatalTitle = "ONDRELLE";
// Only this code adds the remedies list to the fatal text. Every other code goes straight from the
// technical details to the closing line.
constexpr std::int32_t kCodeMemoryAllocation = 2;

const char* runtimeErrorString(std::int32_t code)
{
    const char* text = cudaGetErrorString(static_cast<cudaError_t>(code));
    // A null result falls back to fixed text, so the concatenation in gpuTechnicalMessage never
    // reads through a null pointer.
    return text ? text : "unknown error";
}

std::string remediesBlock()
{
    std::string block = "Solutions:\n";
    for (const char* remedy : {"Reduce timeline resolution (proxy)", "Close other GPU applications",
                               "Disable some Ondrelle modules", "Use a GPU with more VRAM"})
        block += std::string("  - ") + remedy + "\n";
    return block + "\n";
}

} // namespace

std::string gpuUserMessageForCode(std::int32_t code)
{
    switch (code) {
    case 2:
        return "Not enough GPU memory to process this image.";
    case 101:
        return "Invalid GPU device.";
    case 701:
        return "GPU kernel resources exhausted.";
    default:
        return "An unexpected GPU error occurred.";
    }
}

std::string gpuTechnicalMessage(std::int32_t code, const std::string& sourceFile, int sourceLine,
                                const std::optional<std::string>& expression)
{
    std::string text = std::string("CUDA Error: ") + runtimeErrorString(code);
    if (expression)
        text += " in " + *expression;
    return text + " (" + sourceFile + ":" + std::to_string(sourceLine) + ")";
}

CudaMemoryException::CudaMemoryException(std::int32_t code, const std::string& sourceFile, int sourceLine,
                                         std::optional<std::string> expression,
                                         std::optional<std::string> userMessage)
    : m_code(code),
      m_technicalMessage(gpuTechnicalMessage(code, sourceFile, sourceLine, expression)),
      m_userMessage(userMessage ? std::move(*userMessage) : gpuUserMessageForCode(code))
{
}

std::string CudaMemoryException::fatalMessageText(const std::string& context) const
{
    std::string text = context + " - GPU Memory Error\n" + std::string(28, '-') + "\n\n" + m_userMessage +
                       "\n\nTechnical details:\n" + m_technicalMessage + "\n\n";
    if (m_code == kCodeMemoryAllocation)
        text += remediesBlock();
    return text + "The plugin will now stop.";
}

void CudaMemoryException::showFatalGpuError(const std::string& context) const
{
    logMessage(m_technicalMessage, LogLevel::error);
    // The failure is reported here; a sticky last error must not fail the next unrelated check.
    (void)cudaGetLastError();
    const std::string text = fatalMessageText(context);
    logMessage(text, LogLevel::error);
    showModalError(kFatalTitle, text);
}

} // namespace Vexa
