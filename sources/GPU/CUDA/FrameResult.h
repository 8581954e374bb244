#pragma once
// How the GPU part of one render ended, and what the host must be told about it.

#include <string>

namespace Vexa {

enum class FrameOutcome {
    Graded,              // every stage of the look ran
    SourcePassedThrough, // the documented pass-through: the output holds the source
    Failed,              // a GPU step failed: the output is not the frame asked for
};

struct FrameResult {
    FrameOutcome outcome = FrameOutcome::Graded;
    // For the user, through the host: why the frame failed, or why the source was passed
    // through when the user must know (an image above the size limit). Empty otherwise.
    std::string userMessage;

    bool graded() const { return outcome == FrameOutcome::Graded; }
    // Whether the look ran.
    explicit operator bool() const { return graded(); }
};

} // namespace Vexa
