#pragma once
// Message texts as the dialogs count and keep them. Line breaks are stored as a single carriage
// return, the line separator of the parents' reports, so a text composed with CR alone (the
// timetable) is stored byte for byte; the editors show every break as a new line.

#include <QString>

namespace tavrel::messages {

// The stored form of an editor's text: every line break a single CR.
QString storedText(const QString& editorText);
// The editor's form of a stored text: CR, CR LF and LF each become one line break.
QString editorText(const QString& storedText);

// Characters as the message dialog counts them: those of the stored text, in which a line break
// is one character, as it is in the report. The dialog's SMS figure is sms::smsParts of this.
int typedLength(const QString& text);
// The status panels of the message dialog: "  Символов n" and "  СМС m".
QString charactersPanel(int length);
QString smsPanel(int parts);

// The short message dialog holds at most this many characters.
inline constexpr int kShortMessageLimit = 70;
// The text cut to the limit.
QString shortMessage(const QString& text);
// Its status panel: "  Осталось n".
QString remainingPanel(const QString& text);

} // namespace tavrel::messages
