#pragma once
// Why a preset file or one of its values was refused. The text is the one the user and the log
// see; `subject` names the parameter or file at fault when there is one.

#include <stdexcept>
#include <string>

namespace Vexa {

class PresetError : public std::runtime_error {
public:
    explicit PresetError(const std::string& text, std::string subject = {})
        : std::runtime_error(text), m_subject(std::move(subject))
    {
    }
    const std::string& subject() const { return m_subject; }

private:
    std::string m_subject;
};

} // namespace Vexa
