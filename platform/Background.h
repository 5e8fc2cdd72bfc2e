#pragma once

// Lowers the calling thread's priority: start-up work on worker threads
// (warming up, reading ahead) then never takes the core a program builds
// its window on, on a machine with few cores.
void RunInBackground();
