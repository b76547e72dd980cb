#include "tool/tool_app.h"

#include <iostream>

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return hk240::RunTool(args, std::cout, std::cerr);
}
