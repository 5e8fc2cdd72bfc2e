// Nimbrel: the planner window over a folder of tables.
#include "NimbrelU1.h"
#include "PlannerMain.h"

int main(int argc, char* argv[])
{
    return RunPlanner(argc, argv,
                      {QStringLiteral("Nimbrel"), QStringLiteral("The planner window over a folder of tables."),
                       "NIMBREL_QUIT_AFTER_FIRST_PAINT",
                       [](const TPlannerOptions& O) -> std::unique_ptr<QWidget> { return OpenNimbrel(O); }});
}
