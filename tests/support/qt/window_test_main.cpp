// Window tests need a QApplication for their whole run, made before the first test, and
// the editor's pictures installed as the program installs them.
#include "halvoren_editor_resources.h"
#include "platform/module_resources.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    setModuleResources(&editorResources());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
