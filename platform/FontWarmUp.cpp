#include "FontWarmUp.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace {

TFontWarmUp* Running = nullptr;

}  // namespace

TFontWarmUp::TFontWarmUp() : FReadDone(FRead.get_future().share())
{
#if defined(__linux__)
    // Qt's font database brings the font configuration library with it; its
    // initialisation is thread-safe and done once for the whole process.
    using TInit = int (*)();
    if (auto init = reinterpret_cast<TInit>(dlsym(RTLD_DEFAULT, "FcInit"))) {
        FWorker = std::thread([this, init] {
            init();
            FRead.set_value();
        });
        Running = this;
        return;
    }
#endif
    FRead.set_value();
    Running = this;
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
        Running->FReadDone.wait();
}

void TFontWarmUp::Wait()
{
    if (FWorker.joinable())
        FWorker.join();
}
