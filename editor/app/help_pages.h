// Opening the manual, a web page or a mail link with the desktop's programs: the page of the
// local manual first (the "DocPath" folder), then the address through the desktop's opener
// (xdg-open), then a web browser named by $BROWSER or the system's x-www-browser. Programs
// are started from an argument vector, never through a shell, so an address or a path is
// only ever an argument.
#pragma once

#include <optional>
#include <string>

// The addresses of the build: the online manual, the product's page and the support mail.
const std::string& onlineManualAddress();
const std::string& productPageAddress();
// The local page of the manual and of the product, in the "DocPath" folder.
inline constexpr const char* manualPageName = "index.html";
inline constexpr const char* productPageName = "Halvoren.html";

// Opens the page pageName of the "DocPath" folder when that file exists and is not empty
// (a missing "DocPath" shows the settings box), else the address. True when a program took
// it.
bool openHelpPage(const std::optional<std::string>& pageName, const std::string& address);

// The advice below a box of a page that nothing could open: which address, and what to do.
std::string noBrowserText(const std::string& address);
