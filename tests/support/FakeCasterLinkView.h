// The caster link's view as a front end without widgets has it: the caster fields it was given
// and what the link showed, as plain values, for tests of the session that need no window.
#pragma once

#include "caster/CasterLinkView.h"

#include <string>
#include <vector>

struct FakeCasterLinkView : CasterLinkView {
    CasterRequestFields fields;
    std::string receptionTime;
    std::vector<StreamMode> pagesShown;
    mutable int fieldReads = 0;

    void showReceptionTime(std::string_view text) override { receptionTime = text; }
    void showModePage(StreamMode mode) override { pagesShown.push_back(mode); }
    CasterRequestFields requestFields() const override {
        ++fieldReads;
        return fields;
    }
};
