// Placeholders until the picture display lands.
#include "pictures/palette.h"
#include "pictures/showbmp.h"

void ShowPicture(const std::string&, int16_t, int16_t, int16_t& error) { error = 2; }
int16_t TextByte(const std::string&, int32_t) { return -1; }
void UploadPalette(const uint8_t*, int16_t) {}
