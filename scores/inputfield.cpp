// A one-line text field on the character grid: a prompt, a row of blocks that
// marks the room, typing, backspace, tab and Enter.
#include <string>

#include "machine/console.h"
#include "scores/scores.h"

// Tab types this many spaces, when they fit.
constexpr int TabWidth = 5;
static const std::string TabSpaces(TabWidth, ' ');

std::string InputField(const std::string& prompt, int16_t promptColour, int16_t maximumLength,
                       int16_t fieldColour) {
    const int16_t fieldRow = CursorRow();
    const int16_t startColumn = CursorColumn();

    SetColour(promptColour);
    PrintLine(prompt);
    int16_t nextColumn = static_cast<int16_t>(startColumn + static_cast<int16_t>(prompt.size()));

    const std::string room(static_cast<std::size_t>(maximumLength < 0 ? 0 : maximumLength),
                           FullBlock);
    MoveCursor(fieldRow, nextColumn);
    SetColour(fieldColour);
    PrintLine(room);

    // Every PrintLine below breaks the line; the MoveCursor after it puts the
    // cursor back in the field.
    std::string buffer;
    MoveCursor(fieldRow, nextColumn);
    for (;;) {
        std::string key;
        do {
            key = PollKey();
        } while (key.empty());
        // An extended key starts with character 0, so it counts as code 0.
        const int code = static_cast<unsigned char>(key[0]);
        const auto length = static_cast<int>(buffer.size());

        // Anything from 32 up is typed, codes 127 to 255 included.
        if (code > 31 && length < maximumLength) {
            PrintLine(key);
            ++nextColumn;
            MoveCursor(fieldRow, nextColumn);
            buffer += key;
        } else if (code == KeyBackspace && length > 0) {
            --nextColumn;
            MoveCursor(fieldRow, nextColumn);
            PrintLine(std::string(1, FullBlock));
            MoveCursor(fieldRow, nextColumn);
            buffer.pop_back();
        } else if (code == KeyEnter) {
            return buffer;
        } else if (code == KeyTab && maximumLength - length >= TabWidth) {
            buffer += TabSpaces;
            MoveCursor(fieldRow, nextColumn);
            PrintLine(TabSpaces);
            nextColumn = static_cast<int16_t>(nextColumn + TabWidth);
            MoveCursor(fieldRow, nextColumn);
        }
        // Esc, the other control codes and the extended keys do nothing.
    }
}
