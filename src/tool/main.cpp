#include "platform/process_settings.h"
#include "tool/tool_app.h"

#include <iostream>

int main(int argc, char **argv)
{
    hk240::ApplyProcessSettings();
    std::vector<std::string> args(argv + 1, argv + argc);
    return hk240::RunTool(args, std::cout, std::cerr);
}
