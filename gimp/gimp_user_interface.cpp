#include "gimp/gimp_user_interface.h"

#include "filter_host/dialog_contents.h"

#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>
#include <poll.h>

#include <string>
#include <vector>

namespace {

// The token of the window that owns the filter's windows: GIMP's image window, to which
// every window of the plug-in is made transient.
constexpr char gimpWindowToken = 0;

struct BoxButton {
    const char* label;
    std::int32_t answer;
};

std::vector<BoxButton> boxButtons(std::int32_t style) {
    switch (style & hostBoxButtonMask) {
    case hostBoxOkCancel:
        return {{"_Cancel", hostAnswerCancel}, {"_OK", hostAnswerOk}};
    case hostBoxYesNoCancel:
        return {{"_Cancel", hostAnswerCancel}, {"_No", hostAnswerNo}, {"_Yes", hostAnswerYes}};
    case hostBoxYesNo:
        return {{"_No", hostAnswerNo}, {"_Yes", hostAnswerYes}};
    case hostBoxRetryCancel:
        return {{"_Cancel", hostAnswerCancel}, {"_Retry", hostAnswerRetry}};
    default:
        return {{"_OK", hostAnswerOk}};
    }
}

// The answer of a box closed without a button, which is also the answer of a box that no one
// can see: its cancel button, else No, else OK.
std::int32_t closingAnswer(std::int32_t style) {
    const std::vector<BoxButton> buttons = boxButtons(style);
    for (const BoxButton& button : buttons) {
        if (button.answer == hostAnswerCancel) {
            return hostAnswerCancel;
        }
    }
    return buttons.front().answer;
}

GtkMessageType messageType(std::int32_t style) {
    switch (style & hostBoxIconMask) {
    case hostBoxIconError:
        return GTK_MESSAGE_ERROR;
    case hostBoxIconWarning:
        return GTK_MESSAGE_WARNING;
    case hostBoxIconQuestion:
        return GTK_MESSAGE_QUESTION;
    case hostBoxIconInformation:
        return GTK_MESSAGE_INFO;
    default:
        return GTK_MESSAGE_OTHER;
    }
}

void respondWithButton(GtkButton* button, gpointer dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog),
                        GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "halvoren-id")));
}

// Runs the window modally and destroys it; the response it ended with.
gint runModal(GtkWidget* window) {
    gimp_window_set_transient(GTK_WINDOW(window));
    gtk_widget_show_all(window);
    const gint response = gtk_dialog_run(GTK_DIALOG(window));
    gtk_widget_destroy(window);
    // Let the window disappear before the filter goes on waiting.
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    return response;
}

} // namespace

GimpUserInterface::GimpUserInterface(bool interactive, std::optional<int> dialogAnswer,
                                     int hostDescriptor, bool takesCalls)
    : interactive_(interactive), dialogAnswer_(dialogAnswer), hostDescriptor_(hostDescriptor),
      takesCalls_(takesCalls) {
    table_.size = sizeof table_;
    table_.context = this;
    table_.messageBox = messageBox;
    table_.dialogBox = dialogBox;
    table_.inputDescriptor = hostDescriptor;
    table_.processInput = processInput;
    platformData_.hostWindow = &gimpWindowToken;
    platformData_.userInterface = &table_;
}

bool GimpUserInterface::hostClosing() {
    if (hostDescriptor_ < 0) {
        return false;
    }
    pollfd pipe{hostDescriptor_, POLLIN, 0};
    if (poll(&pipe, 1, 0) != 1) {
        return false;
    }
    if (!takesCalls_ || (pipe.revents & (POLLHUP | POLLERR)) != 0) {
        return (pipe.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    // One message, which is there whole: a call is answered, a quit ends the process.
    gimp_extension_process(0);
    return false;
}

std::int32_t GimpUserInterface::messageBox(void* context, const void*, const char* caption,
                                           const char* text, std::int32_t style) {
    return static_cast<GimpUserInterface*>(context)->answerBox(caption, text, style);
}

std::int32_t GimpUserInterface::dialogBox(void* context, const void*, const HostDialog* dialog) {
    return dialog != nullptr ? static_cast<GimpUserInterface*>(context)->answerDialog(*dialog) : -1;
}

std::int32_t GimpUserInterface::processInput(void* context) {
    return static_cast<GimpUserInterface*>(context)->hostClosing() ? 1 : 0;
}

int GimpUserInterface::answerBox(const char* caption, const char* text, int style) {
    ++shown_;
    const char* body = text != nullptr ? text : "";
    if (!interactive_) {
        gimp_message(body);
        return closingAnswer(style);
    }
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, messageType(style),
                                            GTK_BUTTONS_NONE, "%s", body);
    gtk_window_set_title(GTK_WINDOW(box), caption != nullptr ? caption : "");
    std::int32_t last = hostAnswerOk;
    for (const BoxButton& button : boxButtons(style)) {
        gtk_dialog_add_button(GTK_DIALOG(box), button.label, button.answer);
        last = button.answer;
    }
    gtk_dialog_set_default_response(GTK_DIALOG(box), last);
    const gint response = runModal(box);
    return response > 0 ? response : closingAnswer(style);
}

int GimpUserInterface::answerDialog(const HostDialog& dialog) {
    ++shown_;
    const std::optional<DialogContents> contents = dialogContents(dialog);
    if (!contents) {
        return -1;
    }
    const std::string text = contents->joinedText();

    if (!interactive_) {
        const DialogButton* asked = dialogAnswer_ ? contents->button(*dialogAnswer_) : nullptr;
        const DialogButton& chosen = asked != nullptr ? *asked : contents->defaultButton();
        gimp_message(
            (std::string(dialog.caption) + ": " + text + "\nAnswered: " + chosen.text).c_str());
        return chosen.id;
    }

    // The plug-in's layout: the text above a column of buttons, each as wide as the column.
    GtkWidget* window = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(window), dialog.caption);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_dialog_set_has_separator(GTK_DIALOG(window), FALSE);
    GtkWidget* column = gtk_vbox_new(FALSE, 6);
    gtk_container_set_border_width(GTK_CONTAINER(column), 12);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(window)->vbox), column, TRUE, TRUE, 0);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_width_chars(GTK_LABEL(label), 48);
    gtk_box_pack_start(GTK_BOX(column), label, FALSE, FALSE, 6);
    for (const DialogButton& control : contents->buttons) {
        GtkWidget* button = gtk_button_new_with_label(control.text.c_str());
        g_object_set_data(G_OBJECT(button), "halvoren-id", GINT_TO_POINTER(control.id));
        g_signal_connect(button, "clicked", G_CALLBACK(respondWithButton), window);
        gtk_box_pack_start(GTK_BOX(column), button, FALSE, FALSE, 0);
        if (&control == &contents->defaultButton()) {
            gtk_widget_set_can_default(button, TRUE);
            gtk_window_set_default(GTK_WINDOW(window), button);
            gtk_widget_grab_focus(button);
        }
    }
    // The buttons are the column's; the dialog's own button row stays empty and hidden.
    gtk_widget_set_no_show_all(GTK_DIALOG(window)->action_area, TRUE);
    gtk_widget_hide(GTK_DIALOG(window)->action_area);
    const gint response = runModal(window);
    // Closed with the window's close button or Escape: the cancel answer of a Windows dialog.
    return response > 0 ? response : hostAnswerCancel;
}
