#include "FileChoiceAnswer.h"

#include "RenderError.h"

#include "Platform/AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Vexa::Render {
namespace {

constexpr const char* kDialogScriptVariable = "ONDRELLE_DIALOG_SCRIPT";

struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
};

FileIdentity identityOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {true, status.st_dev, status.st_ino};
}

// The dialog script for one press, in the temporary folder, removed with the object; the
// variable the dialogs read is set while it lives and then put back as it was.
class DialogAnswers {
public:
  DialogAnswers(const std::string& button, const std::string& path) {
    m_file = (std::filesystem::temp_directory_path() /
              ("ondrelle-render-" + std::to_string(::getpid()) + "-" + button + ".answers"))
                 .string();
    // The shared temporary folder: never written through a link someone else left at the name.
    std::string error;
    if (!Platform::writeFileAtomically(m_file, "file " + path + "\nok\n", error))
      throw fileError("cannot write the dialog answers \"" + m_file + "\": " + error);
    if (const char* previous = std::getenv(kDialogScriptVariable)) m_previous = previous;
    ::setenv(kDialogScriptVariable, m_file.c_str(), 1);
  }
  ~DialogAnswers() {
    if (m_previous)
      ::setenv(kDialogScriptVariable, m_previous->c_str(), 1);
    else
      ::unsetenv(kDialogScriptVariable);
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
  }
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

private:
  std::string m_file;
  std::optional<std::string> m_previous;
};

}  // namespace

bool pressAnsweringFileChoice(IEffectSession& session, const std::string& button, const std::string& path) {
  const FileIdentity before = identityOf(path);
  {
    const DialogAnswers answers(button, path);
    session.pressButton(button);
  }
  const FileIdentity after = identityOf(path);
  return after.exists && (!before.exists || after.inode != before.inode || after.device != before.device);
}

}  // namespace Vexa::Render
