#include "app/ImportWiring.h"

#include "app/Form1.h"

namespace mobirel {

ImportWiring::ImportWiring(Form1& form) : form_(form) {}
ImportWiring::~ImportWiring() = default;
void ImportWiring::ChoixAvi() {}

}  // namespace mobirel
