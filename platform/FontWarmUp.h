#pragma once

#include <future>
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

    // Returns once the warm-up is done (at once without a worker); before
    // the application object goes.
    void Wait();
    // Returns once the configuration is read, for code that measures text
    // before the program's Wait(): reading it again on this thread
    // meanwhile would cost the whole reading, waiting only what is left of
    // it. Call it from the thread that made the warm-up.
    static void WaitForRunning();

private:
    std::thread FWorker;
    std::promise<void> FRead;
    std::shared_future<void> FReadDone;
};
