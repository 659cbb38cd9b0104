// The operations that the windows' typed views perform on the main window's controls, each
// addressed by its control name (the widget's objectName). Only src/app uses it: the parts below
// talk to typed views. A name that no control has is ignored: writes do nothing, reads return an
// empty or false value.
// Texts are UTF-8.
#pragma once

#include "platform/OperatorLogView.h"

#include <string>
#include <string_view>

class ControlsByName : public OperatorLogView {
public:
    virtual void setEnabled(std::string_view name, bool enabled) = 0;
    virtual bool isEnabled(std::string_view name) const = 0;

    virtual void setChecked(std::string_view name, bool checked) = 0;
    virtual bool isChecked(std::string_view name) const = 0;

    // Caption of a label, button or group; text of an edit; selected text of a combo box.
    virtual std::string text(std::string_view name) const = 0;
    virtual void setText(std::string_view name, std::string_view text) = 0;

    // Selected item of a radio group, combo box or list box; -1 when none.
    virtual int itemIndex(std::string_view name) const = 0;
    virtual void setItemIndex(std::string_view name, int index) = 0;

    // List boxes. Indexes count from 0; findItem gives -1 when no item has the text.
    virtual void addItem(std::string_view list, std::string_view text) = 0;
    virtual int findItem(std::string_view list, std::string_view text) const = 0;
    virtual void removeItem(std::string_view list, int index) = 0;
    virtual void clearItems(std::string_view list) = 0;
    virtual int itemCount(std::string_view list) const = 0;
    virtual std::string itemText(std::string_view list, int index) const = 0;
    virtual bool isItemSelected(std::string_view list, int index) const = 0;

    // Progress bars.
    virtual void setPosition(std::string_view name, int position) = 0;
    virtual void setMaximum(std::string_view name, int maximum) = 0;

    // Shows one page of a page control, addressed by the page's own name.
    virtual void showPage(std::string_view page) = 0;

    virtual void startTimer(std::string_view timer) = 0;
    virtual void stopTimer(std::string_view timer) = 0;
    virtual bool isTimerActive(std::string_view timer) const = 0;
};
