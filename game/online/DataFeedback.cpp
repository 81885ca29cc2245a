#include "game/online/DataFeedback.hpp"

#include <nlohmann/json.hpp>

std::string DataFeedback::ToJson() const {
    // ordered_json keeps the members in the order written: name, then feedback.
    nlohmann::ordered_json record;
    record["name"] = name;
    record["feedback"] = feedback;
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
