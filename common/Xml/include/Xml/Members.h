#pragma once
// Members of a persistent object. Every member stores text; its class only decides how a
// caller converts to and from that text. Conversions never depend on the process locale.

#include <cstdint>
#include <string>

namespace xmls {

class MemberBase {
public:
    virtual ~MemberBase() = default;

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }

private:
    std::string m_text;
};

class xString final : public MemberBase {
public:
    const std::string& value() const { return text(); }
    void value(std::string text) { setText(std::move(text)); }
};

class xInt final : public MemberBase {
public:
    // Stream extraction of a 32-bit integer: leading white space skipped, reading stops at the
    // first character that cannot continue the number ("12abc" is 12); nothing readable or a
    // number out of range gives 0.
    std::int32_t value() const;
    void value(std::int32_t number);
};

class xBool final : public MemberBase {
public:
    // True exactly when the text, upper-cased byte by byte, is "TRUE".
    bool value() const;
    void value(bool flag);
};

// The readings above on plain text, for callers that hold a text rather than a member.
std::int32_t readIntText(const std::string& text);
bool readBoolText(const std::string& text);

} // namespace xmls
