#include "Background.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

void RunInBackground()
{
#if defined(__linux__)
    // Each thread has a niceness of its own on Linux.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}
