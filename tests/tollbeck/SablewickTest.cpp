// The sample service's installer and uninstaller on a machine where the
// manager cannot take the change: they fail, say so, and leave the unit
// folder as they found it.
#include "ServiceTestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

using namespace tollbeck::test;
namespace fs = std::filesystem;

const char kUnitFile[] = "ServicoExemploCorbelle.service";

// File name to content.
std::map<std::string, std::string> Files(const fs::path& Folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Folder, error)) {
        std::ifstream in(entry.path());
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(SablewickWithoutManager, FailsAndLeavesTheUnitFolderAsItWas)
{
    struct TCase {
        const char* Name;
        const char* Switch;
        std::map<std::string, std::string> Before;
    };
    const TCase cases[] = {
        {"install", "/install", {}},
        {"install over an earlier unit", "/install", {{kUnitFile, "[Unit]\nDescription=earlier\n"}}},
        {"uninstall", "/uninstall", {{kUnitFile, "[Unit]\nDescription=installed\n"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TNoServiceManager noManager;
        ASSERT_TRUE(noManager.Ready());
        fs::create_directories(noManager.UnitFolder());
        for (const auto& [name, content] : c.Before)
            std::ofstream(noManager.UnitFolder() / name) << content;

        EXPECT_EQ(RunProgram(SampleProgram(), c.Switch), 1);
        EXPECT_EQ(Files(noManager.UnitFolder()), c.Before);
    }
}

}  // namespace
