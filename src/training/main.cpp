#include <exception>
#include <iostream>

#include "display/display.h"

int main() {
    try {
        // The window and the font come up before anything else is read.
        Display display;
        [[maybe_unused]] int generation = -1;
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "zindle: " << error.what() << '\n';
        return 1;
    }
}
