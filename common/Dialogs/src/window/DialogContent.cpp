/*
 * Draws one dialog request each frame as a single ImGui window covering the display, and records
 * how the user closed it. draw lays out the icon with its type badge, the title and wrapped
 * message, an optional link button and the buttons for the dialog's kind, and returns true once
 * close has run, so the caller keeps drawing until then. The input text lives in a fixed buffer
 * filled from the request at construction and edited in place by ImGui. While acceptInput is false
 * the widgets are still drawn, but no click or key closes the dialog.
 */
#include "DialogContent.h"

#include "Dialogs/DialogLayout.h"
#include "Dialogs/DialogLinks.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Vexa::Dialogs {

namespace {

constexpr float buttonWidth = 80.0f;
constexpr float buttonGap = 10.0f;
const ImVec4 linkColour(0.45f, 0.70f, 1.0f, 1.0f);

bool keyPressed(ImGuiKey_ key)
{
    // Key repeat is off, so holding a key counts as one press.
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false);
}

// Places the next item(s) of `width` in the middle of the content area.
void centreNext(float width)
{
    const float available = ImGui::GetContentRegionAvail().x;
    // An item wider than the free space is left at the current cursor position.
    if (width < available)
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available - width) * 0.5f);
}

void drawBadge(ImDrawList& drawList, ImVec2 iconTopLeft, std::int32_t type)
{
    const BadgeStyle style = badgeStyle(type);
    // The badge sits over the icon's bottom-right corner, pulled in by badgeInset.
    const ImVec2 centre(iconTopLeft.x + iconSize - badgeInset, iconTopLeft.y + iconSize - badgeInset);
    drawList.AddCircleFilled(centre, badgeRadius,
                             ImGui::GetColorU32(ImVec4(style.red, style.green, style.blue, style.alpha)), 32);
    drawList.AddCircle(centre, badgeRadius, IM_COL32(255, 255, 255, badgeOutlineAlpha), 32, badgeOutlineWidth);
    const float glyphSize = ImGui::GetFontSize() * badgeGlyphScale;
    ImFont* font = ImGui::GetFont();
    // The glyph is measured at its scaled size and centred on the badge.
    const ImVec2 extent = font->CalcTextSizeA(glyphSize, FLT_MAX, 0.0f, style.glyph);
    drawList.AddText(font, glyphSize, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f),
                     IM_COL32(255, 255, 255, 255), style.glyph);
}

} // namespace

DialogContent::DialogContent(const DialogRequest& request, unsigned int iconTexture)
    : m_request(request), m_iconTexture(iconTexture)
{
    // Copies at most maxInputLength bytes and terminates right after them, so ImGui always gets a
    // terminated string.
    const std::size_t length = std::min(request.inputText.size(), maxInputLength);
    std::memcpy(m_input.data(), request.inputText.data(), length);
    m_input[length] = '\0';
}

void DialogContent::close(bool answer, bool keepText)
{
    m_closed = true;
    m_result.answer = answer;
    // Only an accepted input box keeps its text; every other close clears it.
    m_result.text = keepText ? std::string(m_input.data()) : std::string();
}

void DialogContent::drawIcon()
{
    // Texture 0 means no icon, and the badge is skipped with it.
    if (!m_iconTexture)
        return;
    centreNext(iconSize);
    const ImVec2 topLeft = ImGui::GetCursorScreenPos();
    // The integer texture handle is widened to the pointer-sized ImTextureID ImGui expects.
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(m_iconTexture)),
                 ImVec2(iconSize, iconSize));
    drawBadge(*ImGui::GetWindowDrawList(), topLeft, m_request.type);
}

void DialogContent::drawTitleAndMessage()
{
    centreNext(ImGui::CalcTextSize(m_request.title.c_str()).x);
    ImGui::TextUnformatted(m_request.title.c_str());
    ImGui::Separator();
    // A wrap position of 0 wraps at the window's right edge.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(m_request.message.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
}

void DialogContent::drawLinkButton(const std::string& label, const std::string& target)
{
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(1, 1, 1, 0.06f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(1, 1, 1, 0.12f));
    ImGui::PushStyleColor(ImGuiCol_Text, linkColour);
    const bool pressed = ImGui::Button(label.c_str());
    // Pops exactly the four colours pushed above.
    ImGui::PopStyleColor(4);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const float padding = ImGui::GetStyle().FramePadding.x;
    // The underline runs 3 pixels above the button's bottom edge, inset by the frame padding on
    // both sides.
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x + padding, max.y - 3.0f), ImVec2(max.x - padding, max.y - 3.0f),
                                        ImGui::GetColorU32(linkColour));
    if (ImGui::IsItemHovered())
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (pressed)
        openLink(target);
}

void DialogContent::drawButtons(bool acceptInput)
{
    // Keys are read only while input is accepted, so a key press during a locked frame cannot
    // close the dialog.
    const bool enter = acceptInput && keyPressed(ImGuiKey_Enter);
    const bool escape = acceptInput && keyPressed(ImGuiKey_Escape);
    switch (m_request.kind) {
    case DialogKind::input: {
        // Focus is requested on the first frame only; requesting it every frame would pull focus
        // back from the buttons.
        if (m_focusInput) {
            ImGui::SetKeyboardFocusHere();
            m_focusInput = false;
        }
        ImGui::SetNextItemWidth(-FLT_MIN);
        const bool entered =
            ImGui::InputText("##input", m_input.data(), m_input.size(), ImGuiInputTextFlags_EnterReturnsTrue);
        ImGui::Spacing();
        centreNext(2 * buttonWidth + buttonGap);
        const bool ok = ImGui::Button("OK", ImVec2(buttonWidth, 0));
        ImGui::SameLine(0.0f, buttonGap);
        const bool cancel = ImGui::Button("Cancel", ImVec2(buttonWidth, 0));
        // The buttons are still drawn so the layout does not jump, but clicks are ignored.
        if (!acceptInput)
            return;
        // Cancel and Escape are checked first, so they win over OK or Enter in the same frame.
        if (cancel || escape)
            close(false, false);
        else if (ok || entered || enter)
            close(true, true);
        break;
    }
    case DialogKind::question: {
        centreNext(2 * buttonWidth + buttonGap);
        const bool yes = ImGui::Button(m_request.primaryLabel.c_str(), ImVec2(buttonWidth, 0));
        ImGui::SameLine(0.0f, buttonGap);
        const bool no = ImGui::Button(m_request.secondaryLabel.c_str(), ImVec2(buttonWidth, 0));
        if (!acceptInput)
            return;
        // No and Escape are checked first and close with false.
        if (no || escape)
            close(false, false);
        else if (yes || enter)
            close(true, false);
        break;
    }
    default: {
        centreNext(buttonWidth);
        const bool pressed = ImGui::Button(m_request.primaryLabel.c_str(), ImVec2(buttonWidth, 0));
        // A message closes with true whether the user clicks, presses Enter or presses Escape.
        if (acceptInput && (pressed || enter || escape))
            close(true, false);
        break;
    }
    }
}

bool DialogContent::draw(bool acceptInput)
{
    const ImGuiIO& io = ImGui::GetIO();
    // Position and size are set every frame, so the panel follows the window when the display size
    // changes.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##Dialog", nullptr, flags);
    drawIcon();
    drawTitleAndMessage();
    if (m_request.kind == DialogKind::link)
        drawLinkButton(m_request.urlLabel.empty() ? m_request.url : m_request.urlLabel, m_request.url);
    else if (m_request.kind == DialogKind::helpMail)
        drawLinkButton(supportMailAddress, helpMailUrl(m_request.message));
    drawButtons(acceptInput);
    ImGui::End();
    return m_closed;
}

} // namespace Vexa::Dialogs
