#pragma once
// A GPU resource that could not be allocated, copied or created. Carries a technical message
// for the log (what()) and a short sentence for the user.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace Vexa {

// The sentence shown to the user for a CUDA runtime error code.
std::string gpuUserMessageForCode(std::int32_t code);

// "CUDA Error: <runtime string>[ in <expression>] (<file>:<line>)".
std::string gpuTechnicalMessage(std::int32_t code, const std::string& sourceFile, int sourceLine,
                                const std::optional<std::string>& expression);

class CudaMemoryException : public std::exception {
public:
    CudaMemoryException(std::int32_t code, const std::string& sourceFile, int sourceLine,
                        std::optional<std::string> expression = std::nullopt,
                        std::optional<std::string> userMessage = std::nullopt);

    const char* what() const noexcept override { return m_technicalMessage.c_str(); }
    std::int32_t code() const noexcept { return m_code; }
    const std::string& technicalMessage() const noexcept { return m_technicalMessage; }
    const std::string& userMessage() const noexcept { return m_userMessage; }

    // The full text of the fatal GPU error message for this failure, under `context`.
    std::string fatalMessageText(const std::string& context) const;
    // Logs the failure and shows the fatal message (modal where a dialog back-end can show one).
    void showFatalGpuError(const std::string& context) const;

private:
    std::int32_t m_code;
    std::string m_technicalMessage;
    std::string m_userMessage;
};

} // namespace Vexa

// Throws CudaMemoryException with the call's text and location when the call fails.
#define VEXA_CUDA_THROW_ON_ERROR(call)                                                                    \
    do {                                                                                                  \
        const cudaError_t vexaCudaStatus_ = (call);                                                       \
        if (vexaCudaStatus_ != cudaSuccess)                                                               \
            throw ::Vexa::CudaMemoryException(static_cast<std::int32_t>(vexaCudaStatus_), __FILE__, __LINE__, \
                                              std::string(#call));                                        \
    } while (false)
