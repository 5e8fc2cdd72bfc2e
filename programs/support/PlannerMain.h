#pragma once

#include "Startup.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// What a planner tells the shared main() about itself.
struct TPlannerProgram {
    // The application's name ("Dovetale"): settings, --version.
    QString Name;
    // One line for --help.
    QString Description;
    // Set in the environment, ends the program after its window's first
    // paint (the start-up benchmarks).
    const char* QuitAfterFirstPaint = nullptr;
    // Opens the data and makes the window; null when that failed (the user
    // has been told), and the program ends with 1.
    std::function<std::unique_ptr<QWidget>(const TPlannerOptions&)> Open;
};

// A planner's whole main(): names, command line (--data, --help,
// --version), the start-up tuning, the application object, the library's
// services, the window, the event loop. Returns the exit status.
int RunPlanner(int argc, char* argv[], const TPlannerProgram& Program);
