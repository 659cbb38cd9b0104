// A Prompt for tests: records every message box and answers questions from a queue.
#pragma once

#include "platform/Prompt.h"

#include <deque>
#include <string>
#include <vector>

class RecordingPrompt : public Prompt {
public:
    void message(std::string_view text) override { messages.emplace_back(text); }
    bool question(std::string_view text, std::string_view caption) override {
        questions.emplace_back(text);
        captions.emplace_back(caption);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void exception(std::string_view text) override { exceptions.emplace_back(text); }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> captions;  // of the questions, in the same order
    std::vector<std::string> exceptions;
    std::deque<bool> answers;  // answers to the next questions; "no" when empty
};
