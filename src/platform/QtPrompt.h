// Message boxes and questions shown with Qt's standard dialogs over a parent window.
#pragma once

#include "platform/Prompt.h"

class QWidget;

class QtPrompt final : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(std::string_view text) override;
    bool question(std::string_view text, std::string_view caption) override;
    void exception(std::string_view text) override;

private:
    QWidget* parent_;
};
