// input_session.cpp — the session state and the shared session operations.
#include "engine/input_session.h"

#include <utility>

namespace quillmark {

InputSessionState::InputSessionState(SessionConfig config, std::shared_ptr<const CandidateFilter> filter)
    : config(std::move(config)),
      smart(std::move(filter), this->config.layout),
      traditionalComposer(this->config.layout) {}

}  // namespace quillmark
