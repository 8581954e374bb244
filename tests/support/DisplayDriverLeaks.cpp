// LeakSanitizer reads these when a sanitizer build of a test exits. The display stack (Xlib,
// its input method, Mesa's EGL and software rasteriser) keeps process-lifetime allocations it
// never frees; they are not ours and would hide our own leaks in the report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libEGL.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGL.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libglapi.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libdrm.so\n";
}
