#pragma once
// The window's words for the libraries' messages: the line of TMainStrings.txt (and of
// TMainStrings.de.txt) that says each one.
#include "texglobals/message_line.h"

// The text line of message; a message's values are shown as the line asks (%1, %2, ...)
// or behind it (see TForm1::MessageText).
int MessageTextLine(TexGlobals::Message message);
