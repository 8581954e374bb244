// The round trip through ondrelle-render: an EXR of code values in, the same values out, for
// every i/o colour space with the look switched off.

#include "ImageFiles.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "OfxHostSession.h"
#include "RenderError.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks the ondrelle-render program, and the host session it uses, against the bundle. The first
// test writes a 49 × 7 EXR holding each point of a seven-step code-value grid and renders it once
// per colour-space choice with global_enabled=0. It reads each output back and compares it with
// the input in linear light, skipping the points the entry clamp alters. The second test opens a
// session directly and expects a frame 16385 pixels wide to raise a plug-in RenderError, while one
// 16384 wide renders. Each test works in its own scratch folder, named by process id, and points
// XDG_DATA_HOME there before rendering.
TEST(RendererRoundTrip, EveryColourSpaceComesBackWithTheLookOff)
{
    const fs::path scratch = fs::temp_directory_path() / ("ondrelle-pipeline-render-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    ::setenv("XDG_DATA_HOME", scratch.c_str(), 1);

    Vexa::Render::RgbaImage input(7 * 7, 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 49; ++x) {
            float* p = input.pixel(x, y);
            // Red cycles with x % 7, green with x / 7 and blue with y, each as 0.05 + 0.15k for k
            // from 0 to 6. The 343 pixels therefore cover every combination once; pixel (10, 3),
            // for example, holds (0.5, 0.2, 0.5).
            p[0] = 0.05f + 0.15f * static_cast<float>(x % 7);
            p[1] = 0.05f + 0.15f * static_cast<float>(x / 7);
            p[2] = 0.05f + 0.15f * static_cast<float>(y);
            p[3] = 1.0f;
        }
    }
    const std::string in = (scratch / "in.exr").string();
    Vexa::Render::writeImage(in, input, Vexa::Render::SampleFormat::Float);

    for (int choice = 0; choice < Vexa::kCmsChoiceCount; ++choice) {
        const std::string out = (scratch / ("out" + std::to_string(choice) + ".exr")).string();
        // Each choice writes its own output file, and the look is switched off through --set so
        // that only the input and output conversions act.
        const ProgramResult run = runProgram(
            ONDRELLE_RENDER_EXE,
            {"--bundle", PLUGIN_BUNDLE, "--in", in, "--out", out, "--quiet", "--set", "global_enabled=0", "--set",
             "colorManagement_cmsChoices=" + std::to_string(choice)},
            (scratch / "run").string());
        // A non-zero exit stops the test and prints the program's error output.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Vexa::Render::RgbaImage result = Vexa::Render::readImage(out);
        ASSERT_EQ(result.width, input.width);
        for (int y = 0; y < input.height; ++y) {
            for (int x = 0; x < input.width; ++x) {
                const float* a = result.pixel(x, y);
                const float* b = input.pixel(x, y);
                const float3 working = Vexa::cameraCodeToWorking(make_float3(b[0], b[1], b[2]), {choice, false});
                if (!(working.x >= 0.0f && working.y >= 0.0f && working.z >= 0.0f))
                    continue; // negative working values are clamped at the entry
                const float3 la = Vexa::cameraCodeToLinear(choice, make_float3(a[0], a[1], a[2]));
                const float3 lb = Vexa::cameraCodeToLinear(choice, make_float3(b[0], b[1], b[2]));
                // The error is relative to the input's largest linear component, floored at 1e-3,
                // so near-black points are judged against 1e-3 rather than against their own tiny
                // values.
                const float scale = std::fmax(std::fmax(std::fabs(lb.x), std::fabs(lb.y)), std::fmax(lb.z, 1e-3f));
                const float error =
                    std::fmax(std::fmax(std::fabs(la.x - lb.x), std::fabs(la.y - lb.y)), std::fabs(la.z - lb.z));
                EXPECT_LE(error / scale, 1e-5f) << "choice " << choice << " at " << x << "," << y;
            }
        }
    }
    fs::remove_all(scratch);
}

// An image wider than the plug-in renders comes back as the source with an error message; the
// renderer must not write that as the graded frame. It says why and fails (exit 4).
TEST(RendererRoundTrip, AnImageAbove16KIsReportedNotWritten)
{
    const fs::path scratch = fs::temp_directory_path() / ("ondrelle-pipeline-16k-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    ::setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    // One session serves both renders below.
    const auto session = Vexa::Render::openOfxHostSession(PLUGIN_BUNDLE, {});
    try {
        // One pixel past the 16384 limit the plug-in hands back the source. The session must turn
        // this into a RenderError rather than return that frame as graded.
        session->render(Vexa::Render::RgbaImage(16385, 1), 0.0);
        ADD_FAILURE() << "the pass-through was taken for the graded frame";
    } catch (const Vexa::Render::RenderError& error) {
        EXPECT_EQ(error.code(), Vexa::Render::ExitCode::Plugin);
        EXPECT_NE(std::string(error.what()).find("Ondrelle cannot render images with dimensions above 16K."),
                  std::string::npos)
            << error.what();
    }
    // A width of 16384 is accepted and must render without throwing.
    EXPECT_NO_THROW(session->render(Vexa::Render::RgbaImage(16384, 1), 0.0)) << "the widest image renders";
    fs::remove_all(scratch);
}

} // namespace
