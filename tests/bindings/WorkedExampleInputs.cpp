// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the calculator's worked examples as the agreement test reads them:
// one line each, the name and the four inputs as typed, separated by tabs.

#include <cstdio>
#include <string>

#include "WorkedExamples.h"

int main() {
    for (const worked::Example& example : worked::Examples()) {
        std::string line = example.name;
        for (const std::string& input : worked::Inputs(example)) line += "\t" + input;
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
