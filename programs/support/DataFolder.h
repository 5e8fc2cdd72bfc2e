#pragma once

// Whether a planner can keep its tables in a folder, said in the user's
// words: both planners check their data folder before they open it.

#include <QString>

// Makes Folder (and its parents) when it is missing. Returns what keeps
// Folder from holding the tables ("… is a file, not a folder", "… cannot
// be written"), or an empty text when it can.
QString PrepareDataFolder(const QString& Folder);

// The same check without making anything: a missing folder "does not
// exist".
QString DataFolderProblem(const QString& Folder);
