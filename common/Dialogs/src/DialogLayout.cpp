#include "Dialogs/DialogLayout.h"

#include <algorithm>

namespace Vexa::Dialogs {

namespace {

constexpr int horizontalMargin = 40;
constexpr int baseHeightWithIcon = 210;
constexpr int baseHeightWithoutIcon = 150;
constexpr int heightPerMessageStep = 20;
constexpr int charactersPerMessageStep = 30;
constexpr int maxMessageHeight = 700;
constexpr int inputExtraHeight = 30;
constexpr int minInputHeight = 270;
constexpr int minLinkHeight = 310;

} // namespace

DialogWindowSize dialogWindowSize(const DialogRequest& request, bool hasIcon)
{
    const int contentWidth = request.width > 0 ? request.width : defaultDialogWidth;
    // The message length in steps, before multiplying, so a huge message cannot overflow.
    const auto steps = static_cast<long long>(request.message.size() / charactersPerMessageStep);
    const long long grown = (hasIcon ? baseHeightWithIcon : baseHeightWithoutIcon) +
                            std::min<long long>(steps, maxMessageHeight) * heightPerMessageStep;
    // The cap comes first, so the input box's field and buttons always fit below the message.
    int height = static_cast<int>(std::min<long long>(grown, maxMessageHeight));
    switch (request.kind) {
    case DialogKind::input:
        height = std::max(height + inputExtraHeight, minInputHeight);
        break;
    case DialogKind::link:
    case DialogKind::helpMail:
        height = std::max(height, minLinkHeight);
        break;
    default:
        break;
    }
    return {contentWidth + horizontalMargin, height};
}

BadgeStyle badgeStyle(std::int32_t type)
{
    switch (type) {
    case 1:
        return {1.0f, 0.8f, 0.0f, 1.0f, "!"};
    case 2:
        return {1.0f, 0.3f, 0.3f, 1.0f, "X"};
    default:
        return {0.3f, 0.6f, 1.0f, 1.0f, "i"};
    }
}

} // namespace Vexa::Dialogs
