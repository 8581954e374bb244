#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Vexa {

// A GPU resource (allocation, copy, stream) could not be made. Carries the technical message for
// the log, returned by what(), and a short sentence for the user.
class CudaMemoryException : public std::exception {
public:
    // `expression` names the failing call as written at the throw site; `userMessage` overrides the
    // sentence chosen from the code. Either may be empty.
    CudaMemoryException(int code, std::string_view sourceFile, int sourceLine,
                        std::string_view expression = {}, std::string_view userMessage = {});

    const char* what() const noexcept override { return m_technicalMessage.c_str(); }
    int code() const noexcept { return m_code; }
    const std::string& technicalMessage() const noexcept { return m_technicalMessage; }
    const std::string& userMessage() const noexcept { return m_userMessage; }

    // The text of the fatal dialog for this failure, headed by `context`.
    std::string fatalDialogText(std::string_view context) const;

    // Logs the failure, clears the runtime's last error and shows the fatal dialog (modal: the
    // calling thread waits until the user closes it; headless hosts only log).
    void showFatalGpuError(std::string_view context) const;

    static std::string userMessageForCode(int code);

private:
    int m_code;
    std::string m_technicalMessage;
    std::string m_userMessage;
};

} // namespace Vexa

// Throws CudaMemoryException when `call` does not return cudaSuccess; the expression text in the
// message is the call as written.
#define ONDRELLE_THROW_ON_CUDA_ERROR(call)                                                          \
    do {                                                                                           \
        const cudaError_t ondrelleStatus_ = (call);                                                \
        if (ondrelleStatus_ != cudaSuccess)                                                        \
            throw ::Vexa::CudaMemoryException(static_cast<int>(ondrelleStatus_), __FILE__,         \
                                              __LINE__, #call);                                    \
    } while (false)
