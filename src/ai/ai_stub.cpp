// Temporary: computer players do nothing until their rules land.
#include "ai/ai.h"

namespace brunvalder {

void ai_think(Sim&, Index, float) {}
void ai_try_train(Sim&, Index, Index, UnitKind) {}

}  // namespace brunvalder
