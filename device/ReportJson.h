// What `kivora --show --json` prints: the report's "key: value" lines as
// JSON members, with the same keys and the same values; no window.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

namespace kivora
{

// `text` as a JSON string, all in ASCII, so that it reads the same in a
// terminal of any encoding: '"' and '\' escaped, control characters as
// \u00XX (\n, \t and the like as such), every character past ASCII as
// \uXXXX, and one past U+FFFF as its UTF-16 pair.
std::string JsonString(const wxString& text);

// One camera's report: an object whose first member is "drive", then one
// string member a line of `report`, the key before the first ": ", the
// value after it.
std::string ReportJson(const wxString& drive, const wxString& report);

// Several cameras' reports, each a drive and its report, as an array.
std::string ReportsJson(const std::vector<std::pair<wxString, wxString>>& reports);

}  // namespace kivora
