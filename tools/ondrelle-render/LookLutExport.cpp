#include "LookLutExport.h"

#include "RenderError.h"

#include "Platform/AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace Vexa::Render {
namespace {

constexpr const char* kSizeListParam = "lutExport_lutSizeList";
constexpr const char* kExportButton = "lutExport_triggerExport";
constexpr const char* kDialogScriptVariable = "ONDRELLE_DIALOG_SCRIPT";

// What tells a new file from the one that was there: the export renames a complete file into
// place, so a written LUT always has a new inode.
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
  explicit DialogAnswers(const std::string& path) {
    m_file = (std::filesystem::temp_directory_path() /
              ("ondrelle-render-" + std::to_string(::getpid()) + "-lut-export.answers"))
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

void exportLookLut(IEffectSession& session, const std::string& path, std::optional<int> size) {
  if (size) {
    const ParamInfo* sizeList = findParam(session.params(), kSizeListParam);
    const std::optional<int> option = lutSizeOption(*size);
    if (!sizeList || !option) throw pluginError("the plug-in offers no LUT size " + std::to_string(*size));
    session.setParam(*sizeList, *option);
  }
  const FileIdentity before = identityOf(path);
  {
    const DialogAnswers answers(path);
    session.pressButton(kExportButton);
  }
  const FileIdentity after = identityOf(path);
  const bool written = after.exists && (!before.exists || after.inode != before.inode || after.device != before.device);
  if (!written)
    throw pluginError("the plug-in did not export the LUT to \"" + path + "\" (its user log says why)");
}

}  // namespace Vexa::Render
