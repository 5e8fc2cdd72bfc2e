#pragma once

#include <thread>

// Reads the system's font configuration on a worker thread while a program
// opens its data: it is a large part of a start-up, and the first text
// measured otherwise waits for it. Create one first thing in main() and
// call Wait() before showing the first window.
class TFontWarmUp {
public:
    TFontWarmUp();
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

    // Returns once the configuration is read (at once without a worker).
    void Wait();

private:
    std::thread FWorker;
};
