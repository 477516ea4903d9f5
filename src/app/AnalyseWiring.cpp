#include "app/AnalyseWiring.h"

#include "app/Form1.h"

namespace mobirel {

AnalyseWiring::AnalyseWiring(Form1& form) : form_(form) {}
AnalyseWiring::~AnalyseWiring() = default;
void AnalyseWiring::Analyse() {}

}  // namespace mobirel
