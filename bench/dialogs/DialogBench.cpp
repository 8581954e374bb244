// The time a caller spends in a dialog that no user sees: without a display every kind returns
// its neutral result at once, and a scripted answer is a file read plus a log line.
#include "Dialogs/Dialogs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace ui = Vexa::imguiUI;

void withoutDisplay()
{
    ::unsetenv("DISPLAY");
    ::unsetenv("ONDRELLE_DIALOG_SCRIPT");
}

void BM_HeadlessQuestion(benchmark::State& state)
{
    withoutDisplay();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::showYesNoMessage("Overwrite?", "The preset exists.", ui::warning));
}
BENCHMARK(BM_HeadlessQuestion);

void BM_HeadlessInputBox(benchmark::State& state)
{
    withoutDisplay();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::showInputBox("Preset name", "Name the preset:", "Look A"));
}
BENCHMARK(BM_HeadlessInputBox);

void BM_HeadlessSaveChoice(benchmark::State& state)
{
    withoutDisplay();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Vexa::Dialogs::saveFileDialog(Vexa::Dialogs::lutExportDialogId, "Export LUT", "cube", "look.cube"));
}
BENCHMARK(BM_HeadlessSaveChoice);

void BM_ScriptedQuestion(benchmark::State& state)
{
    withoutDisplay();
    // A fresh file per batch: answers are used up, and a new name makes the library read it.
    int batch = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = "/tmp/ondrelle-dialog-bench-" + std::to_string(batch++) + ".txt";
        std::ofstream(path) << "yes\n";
        ::setenv("ONDRELLE_DIALOG_SCRIPT", path.c_str(), 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui::showYesNoMessage("Overwrite?", "The preset exists.", ui::warning));
        state.PauseTiming();
        std::remove(path.c_str());
        state.ResumeTiming();
    }
    ::unsetenv("ONDRELLE_DIALOG_SCRIPT");
}
BENCHMARK(BM_ScriptedQuestion);

} // namespace

BENCHMARK_MAIN();
