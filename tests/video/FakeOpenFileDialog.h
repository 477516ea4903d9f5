#pragma once

#include <optional>
#include <vector>

#include "video/OpenFileDialog.h"

namespace mobirel::video::testing {

// Answers every request with a fixed answer (empty: the user cancels) and keeps the
// requests.
class FakeOpenFileDialog final : public OpenFileDialog {
 public:
  std::optional<OpenFileAnswer> answer;
  std::vector<OpenFileRequest> requests;

  std::optional<OpenFileAnswer> AskForVideo(const OpenFileRequest& request) override {
    requests.push_back(request);
    return answer;
  }
};

}  // namespace mobirel::video::testing
