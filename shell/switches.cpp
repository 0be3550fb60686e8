// The command-line switches /?, /Q and /I, and the machine report of /I.
#include <string>

#include "machine/console.h"
#include "machine/lowlevel.h"
#include "shell/shell.h"
#include "tables/tables.h"

// The machine report of /I.
static void SystemReport();

// The command tail with A to Z folded to a to z, fetched afresh.
static std::string LowerCaseTail() {
    std::string tail = CommandTail();
    for (char& c : tail) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return tail;
}

// A switch counts wherever its text occurs, in words such as /quiet too.
static bool SwitchGiven(const std::string& switchText) {
    return LowerCaseTail().find(switchText) != std::string::npos;
}

// A number as its digits, with "-" in front only when negative.
static std::string Digits(int32_t number) {
    return Trim(NumberText(number));
}

void ProcessSwitches() {
    if (SwitchGiven("/?")) {
        PrintLine("Slash (/) commands listed below:");
        PrintLine("");
        PrintLine("I        = System information");
        PrintLine("Q        = Quiet Mode (Sounds Off.  'S' key toggles sound in game.)");
        PrintLine("");
        PrintLine("Example:");
        PrintLine("ZYMOLT /Q   (Runs program without sounds.)");
    }
    if (SwitchGiven("/q")) {
        SoundOn = 0;
        PrintLine("Sounds are off.  Use 'S' key to toggle sounds on/off within game.");
    } else {
        SoundOn = -1;
    }
    if (SwitchGiven("/i")) SystemReport();
}

static void SystemReport() {
    int16_t memory = 0, printers = 0, serialPorts = 0, gamePort = 0;
    GetEquipment(memory, printers, serialPorts, gamePort);

    PrintLine("-= INFORMATION SPECS =-");
    PrintLine("");
    PrintLine("System:");
    // The speed measurement takes a moment; "System:" is on screen meanwhile.
    const int16_t mhz = EstimateCpuMhz();
    PrintLine("Est. CPU speed=" + Digits(mhz) + "Mhz");
    PrintLine("Memory=" + Digits(memory));
    PrintLine("Parallel=" + Digits(printers));
    PrintLine("Serial=" + Digits(serialPorts));

    int16_t dosMajor = 0, dosMinor = 0;
    GetDosVersion(dosMajor, dosMinor);
    PrintLine("DOS(major)=" + Digits(dosMajor));

    const std::string drive = GetCurrentDrive();
    PrintLine("CurrDrive=" + drive);
    if (IsSmartDriveCaching(drive) == -1)
        PrintLine("SmartDrive is in use.");
    else
        PrintLine("SmartDrive is not in use.");

    // The text mode the program was started in; nothing has changed it yet.
    int16_t mode = 0, columns = 0, page = 0;
    GetVideoState(mode, columns, page);
    PrintLine("");
    PrintLine("Screen:");
    PrintLine("BIOS Mode=" + Digits(mode));
    PrintLine("Screen Width=" + Digits(columns));
    PrintLine("Active Page=" + Digits(page));
}
