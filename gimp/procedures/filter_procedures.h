// The GIMP procedures that stand for the filters of a plug-in folder: one procedure a filter,
// named after the filter's category and menu name and shown under Filters > category > name,
// with an About procedure beside it under Help. Knows nothing of GIMP itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FilterProcedure {
    // "plug-in-halvoren-rotate-left".
    std::string name;
    // The About procedure: name + "-about".
    std::string aboutName;
    // "<Image>/Filters/Halvoren".
    std::string menuPath;
    // "<Image>/Help/Filters by category/Halvoren".
    std::string aboutMenuPath;
    // The filter's menu name as a GIMP menu label: "Rotate Left".
    std::string menuLabel;
    std::string menuName;
    // The plug-in file, its folder included.
    std::string fileName;
};

struct FilterProcedures {
    // In the order of the filter menu.
    std::vector<FilterProcedure> procedures;
    // One line for each ".8bf" file that gives no procedure: "file: why".
    std::vector<std::string> refused;
};

// A procedure name as GIMP takes it: lower-case letters, digits and single dashes; empty
// when the text holds none of them.
std::string canonicalProcedureWord(std::string_view text);

// The procedures of the folder's filters, their property lists read without loading them. A
// later filter whose name gives the procedure of an earlier one is refused. Throws ioException
// Opening when the folder cannot be read.
FilterProcedures scanFilterProcedures(const std::string& folder);

// The procedure of that name, or none.
const FilterProcedure* findFilterProcedure(const FilterProcedures& procedures,
                                           std::string_view name);
