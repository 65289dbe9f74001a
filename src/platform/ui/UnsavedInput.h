#pragma once
// What a user typed into a dialog is dropped only when the user means it.
//
// In every dialog of the program (not Qt's own): the first Esc in a field whose content the user changed
// since entering it (text, multi-line text, combo box, spin box, check box) puts the
// content from before back and the dialog stays; a screen reader hears the field with that content. An
// Esc in an unchanged field does what Esc does there, and a field that keeps Esc for itself keeps it. Date
// and time fields holding typing undo it themselves (TypedEntry) and say so the same way.
class QDialog;
class QWidget;

namespace ui {

// Installed once as an application event filter; every ui::Form and the main window call it.
void escPutsInputBack();

// Tells a screen reader that `field` holds its content from before again: it is heard anew, label and
// content, as when it takes the focus.
void sayValueBack(QWidget* field);

// A form of a record: closing it (Esc, the window's close, a cancel button) while its fields hold what was
// typed since it was filled asks "Eingaben verwerfen?" first; "Nein" (the default) keeps the form, "Ja"
// closes it and drops the typing. The form's fill on each show it makes is what counts as saved.
void askBeforeDroppingInput(QDialog* form);

} // namespace ui
