// tq-calc: the calculators and sample-file tempos of Tempolar on the command line.
#include "cli/Run.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    // Nothing here reads C stdio; unsynchronised streams write thousands of lines faster.
    std::ios::sync_with_stdio(false);
    try {
        return tq::cli::Run(argc, argv, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "tq-calc: " << error.what() << "\n";
    }
    return 1;
}
