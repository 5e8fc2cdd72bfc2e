#include "FontWarmUp.h"

#include "Background.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace {

TFontWarmUp* Running = nullptr;

}  // namespace

TFontWarmUp::TFontWarmUp()
{
    Running = this;
#if defined(__linux__)
    // Qt's font database brings the font configuration library with it; its
    // initialisation is thread-safe and done once for the whole process.
    using TInit = int (*)();
    if (auto init = reinterpret_cast<TInit>(dlsym(RTLD_DEFAULT, "FcInit")))
        FWorker = std::thread([init] { init(); });
#endif
}

TFontWarmUp::~TFontWarmUp()
{
    Wait();
    if (Running == this)
        Running = nullptr;
}

void TFontWarmUp::WaitForRunning()
{
    if (Running)
        Running->Wait();
}

void TFontWarmUp::Wait()
{
    if (FWorker.joinable())
        FWorker.join();
}
