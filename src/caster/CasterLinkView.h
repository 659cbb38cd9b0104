// What the caster link shows outside itself: the reception time, the page of the current stream
// mode, and the caster fields it reads at a connect (the connect inputs follow the reception's
// events instead: see ReceptionListener). The main window implements it over its controls; a
// front end without a window implements it with no widgets at all.
#pragma once

#include "caster/CasterRequestFields.h"
#include "platform/StreamMode.h"

#include <string_view>

class CasterLinkView {
public:
    virtual ~CasterLinkView() = default;

    // How long the reception has run ("" at its start).
    virtual void showReceptionTime(std::string_view text) = 0;
    // Brings the page of the mode that a chunk was received in to the front.
    virtual void showModePage(StreamMode mode) = 0;
    // The caster fields as they stand now.
    virtual CasterRequestFields requestFields() const = 0;
};
