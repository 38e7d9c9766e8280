// "About Halvoren" ("ABOUT"): the program's icon, the version line, the publication line, the
// support address on a button and the credits of the libraries the program ships. Any button ends
// the dialog with its id (1065: the caller opens a mail to the support address); closing it
// ends it with 2.
#pragma once

#include "editor/dialogs/resource_dialog.h"

#include <QString>

class AboutDialog : public ResourceDialog {
public:
    enum ControlId : int {
        okButton = 1,
        closed = 2,
        creditsText = 1064,
        versionText = 1063,
        supportButton = 1065,
        publicationText = 1069,
    };

    explicit AboutDialog(QWidget* parent);

    void reject() override;

    // "Halvoren 1.10".
    static QString versionLine();
    // The address of the support mail, a setting of the build.
    static QString supportAddress();
    // The credits, one line for each library whose licence asks for one.
    static QString credits();

protected:
    void buttonPressed(int id) override;
};
