#pragma once

#include <stdexcept>
#include <string>

namespace Vexa::Render {

// The renderer's exit codes; scripts and render farms branch on them, so they never change.
enum class ExitCode : int {
  Success = 0,
  Usage = 2,        // bad command line: unknown option, parameter or value, bad frame range
  File = 3,         // a file or bundle that cannot be read or written
  Plugin = 4,       // the plug-in refused or failed
};

// Every failure the renderer reports carries the exit code it ends with and a message that
// names the file, option, parameter or value at fault.
class RenderError : public std::runtime_error {
public:
  RenderError(ExitCode code, const std::string& message) : std::runtime_error(message), m_code(code) {}
  ExitCode code() const noexcept { return m_code; }

private:
  ExitCode m_code;
};

inline RenderError usageError(const std::string& message) { return {ExitCode::Usage, message}; }
inline RenderError fileError(const std::string& message) { return {ExitCode::File, message}; }
inline RenderError pluginError(const std::string& message) { return {ExitCode::Plugin, message}; }

}  // namespace Vexa::Render
