// Dovetale: the planner with pages for the calendar, contacts, tasks and
// resources over the database behind the alias "Dovetale".
#include "DovetaleU1.h"
#include "PlannerMain.h"

int main(int argc, char* argv[])
{
    return RunPlanner(argc, argv,
                      {QStringLiteral("Dovetale"),
                       QStringLiteral("The planner: calendar, contacts, tasks and resources in one data folder."),
                       "DOVETALE_QUIT_AFTER_FIRST_PAINT",
                       [](const TPlannerOptions& O) -> std::unique_ptr<QWidget> { return OpenDovetale(O); }});
}
