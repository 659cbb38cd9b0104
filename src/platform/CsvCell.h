// One cell of a CSV file the bench writes, safe to open in a spreadsheet program: text that
// starts with '=', '+', '-', '@', a tab or a carriage return would be taken for a formula there
// (a label from a shared database could run one), so such a text cell gets a single quote in
// front and is quoted, as the usual advice on CSV injection says. A number stays a number, a
// negative one included, so columns of values still add up.
#pragma once

#include <string>
#include <string_view>

// `text` as one CSV cell: a plain number as written; other text neutralised as above and quoted,
// its quotes doubled, when it starts like a formula or holds a comma, quote or line break.
std::string csvCell(std::string_view text);
