#pragma once
// The feedback record: the player's name and suggestion as typed, written as compact JSON
// with `name` first and `feedback` second, escaped as JSON requires.
#include <string>

struct DataFeedback {
    std::string name;
    std::string feedback;

    DataFeedback() = default;
    DataFeedback(std::string nameValue, std::string feedbackValue)
        : name(std::move(nameValue)), feedback(std::move(feedbackValue)) {}

    // {"name":"...","feedback":"..."}; bytes that are not UTF-8 become U+FFFD.
    std::string ToJson() const;
};
