/*
 * Styles the current ImGui context: the dark preset first, then fixed spacing, rounding and colour
 * overrides on top of it, so a context must already exist.
 */
#include "DialogStyle.h"

#include <imgui.h>

namespace Vexa::Dialogs {

void applyDialogStyle()
{
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(15.0f, 15.0f);
    style.WindowRounding = 6.0f;
    style.FrameRounding = 4.0f;
    style.GrabRounding = 4.0f;
    style.FramePadding = ImVec2(8.0f, 5.0f);
    style.ItemSpacing = ImVec2(10.0f, 8.0f);
    style.WindowBorderSize = 1.0f;

    ImVec4* colours = style.Colors;
    // Same as the clear colour in renderFrame, so no seam shows around the ImGui window.
    colours[ImGuiCol_WindowBg] = ImVec4(0.11f, 0.11f, 0.12f, 1.0f);
    colours[ImGuiCol_Border] = ImVec4(0.30f, 0.30f, 0.33f, 1.0f);
    colours[ImGuiCol_Text] = ImVec4(0.92f, 0.92f, 0.92f, 1.0f);
    colours[ImGuiCol_Separator] = ImVec4(0.32f, 0.32f, 0.35f, 1.0f);
    colours[ImGuiCol_FrameBg] = ImVec4(0.18f, 0.18f, 0.20f, 1.0f);
    colours[ImGuiCol_FrameBgHovered] = ImVec4(0.24f, 0.24f, 0.27f, 1.0f);
    colours[ImGuiCol_FrameBgActive] = ImVec4(0.28f, 0.28f, 0.32f, 1.0f);
    colours[ImGuiCol_Button] = ImVec4(0.24f, 0.26f, 0.30f, 1.0f);
    colours[ImGuiCol_ButtonHovered] = ImVec4(0.32f, 0.36f, 0.42f, 1.0f);
    colours[ImGuiCol_ButtonActive] = ImVec4(0.38f, 0.44f, 0.52f, 1.0f);
    colours[ImGuiCol_TextSelectedBg] = ImVec4(0.30f, 0.45f, 0.70f, 0.6f);
}

} // namespace Vexa::Dialogs
