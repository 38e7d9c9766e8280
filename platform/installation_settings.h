// Where a program finds the machine-wide settings of the installation it belongs to: the
// installer's values (the template folder, the default panorama, ...) live in the machine
// settings file. A program run from the build tree uses the file the build wrote, with the
// same values pointing into the build and source trees, so it works without installing.
#pragma once

// Where a program of the installation lives: in its program folder, or in the paint program's
// plug-in folder below the same prefix (the GIMP plug-in).
enum class InstalledProgram { InProgramFolder, InGimpPluginFolder };

// Points the settings store at the machine settings of this program's own installation or
// build tree, unless HALVOREN_CONFIG_DIRS says otherwise. An installation finds them from the
// prefix it lies under, so that it works wherever cmake --install put it. Call once at
// program start, before any setting is read.
void useInstallationSettings(InstalledProgram where = InstalledProgram::InProgramFolder);
