#include "OfxHostSession.h"
#include "Options.h"
#include "RenderError.h"
#include "RenderJob.h"

#include "Platform/TemporaryFileCleanup.h"

#include <clocale>
#include <exception>
#include <iostream>
#include <new>
#include <unistd.h>

int main(int argc, char** argv) {
  using namespace Vexa::Render;
  // A render stopped while a file is being written leaves no temporary file behind.
  Vexa::Platform::removeTemporaryFilesOnTermination();
  // The user's locale, as grading applications run: the plug-in and its files must not depend
  // on it (a comma decimal separator included).
  std::setlocale(LC_ALL, "");
  try {
    const RenderOptions options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << usageText();
      return 0;
    }
    runRenderJob(options, openOfxHostSession, {std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
    return 0;
  } catch (const RenderError& error) {
    std::cerr << "ondrelle-render: " << error.what() << '\n';
    if (error.code() == ExitCode::Usage) std::cerr << "(ondrelle-render --help shows the usage)\n";
    return static_cast<int>(error.code());
  } catch (const std::bad_alloc&) {
    std::cerr << "ondrelle-render: out of memory\n";
    return static_cast<int>(ExitCode::Plugin);
  } catch (const std::exception& error) {
    std::cerr << "ondrelle-render: " << error.what() << '\n';
    return static_cast<int>(ExitCode::Plugin);
  }
}
