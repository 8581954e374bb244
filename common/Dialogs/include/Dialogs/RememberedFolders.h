#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Vexa::Dialogs {

// The folder last used by each kind of file choice, kept in a text file of lines
// "identifier=folder". Lines without '=' or with an empty identifier are skipped.
class RememberedFolders {
public:
    void parse(std::string_view text);
    std::string serialize() const;

    std::optional<std::string> find(const std::string& dialogId) const;
    // False (nothing stored) for an identifier with '=' or a line break, or a folder with a
    // line break, either of which would corrupt the file.
    bool store(const std::string& dialogId, const std::string& folder);

    const std::map<std::string, std::string>& entries() const { return m_folders; }

private:
    std::map<std::string, std::string> m_folders;
};

// The remembered-folder file under a user folder: <userFolder>/config/dialog_paths.conf.
std::string rememberedFoldersFile(const std::string& userFolder);

// The process's remembered folders (loaded by loadRememberedFolders).
std::optional<std::string> rememberedFolder(const std::string& dialogId);
// Stores the folder and writes the whole file again; false when the file could not be written
// (logged; the folder is still remembered for this process).
bool rememberFolder(const std::string& dialogId, const std::string& folder);

} // namespace Vexa::Dialogs
