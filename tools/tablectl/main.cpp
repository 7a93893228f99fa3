// tablectl: creates, inspects and edits tables of the engine from the shell.
#include <iostream>
#include <string>
#include <vector>

#include "Run.h"

int main(int argc, char** argv) {
    return tablectl::RunTablectl({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}
