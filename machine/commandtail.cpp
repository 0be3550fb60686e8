// The program's command line: the arguments the host gave MachineStart, as
// the system hands them to the program.  (Running a command is command.cpp.)
#include <string>

#include "machine/console.h"
#include "machine/internal.h"
#include "machine/services_state.h"

namespace {

std::string commandTail;

}  // namespace

void SetCommandTail(const std::string& tail) {
    commandTail = tail;
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string CommandTail() {
    size_t first = 0;
    while (first < commandTail.size() && commandTail[first] == ' ') ++first;
    return UpperCase(commandTail.substr(first));
}
