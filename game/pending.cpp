// Placeholders until the game lands; each is replaced by its real procedure.
#include "game/game.h"

void CheckPieceSet() {}
void LoadPieceSet() {}
void DrawPiece(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void ShowLevelPicture(int16_t) {}
void ShowLevel() {}
void ClearWell() {}
void RedrawSettled() {}
void PlayGame() {}
void RemoveFullRows() {}
void ExplodeBomb(int16_t, int16_t) {}
void SelectLevel() {}
std::string ScoreText(int32_t) { return {}; }
void CentreCursor(const std::string&, int16_t, int16_t, int16_t) {}
