// Writes the batch tool's manual page: the page's source with the option table's
// OPTIONS section put in place of its marker line, so that the page lists the options
// the parser reads, in the words the table gives them.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/OptionTable.h"

namespace {

constexpr std::string_view kMarker = ".\\\" The option table's section goes here.";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mobirel-manual-options PAGE.in PAGE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "mobirel-manual-options: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream page;
  bool placed = false;
  for (std::string line; std::getline(in, line);) {
    if (line == kMarker) {
      page << mobirel::cli::ManualOptionsSection();
      placed = true;
    } else {
      page << line << "\n";
    }
  }
  if (!placed) {
    std::cerr << "mobirel-manual-options: no marker line in " << argv[1] << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "mobirel-manual-options: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
