/*
 * Hands the arguments after the program name, with the standard output and error streams, to
 * Cli::Run and returns its result as the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Cli::Run(args, std::cout, std::cerr);
}
