#include "app/ExportWiring.h"

#include "app/Form1.h"

namespace mobirel {

ExportWiring::ExportWiring(Form1& form) : form_(form) {}
ExportWiring::~ExportWiring() = default;
void ExportWiring::ExcelFile() {}

}  // namespace mobirel
