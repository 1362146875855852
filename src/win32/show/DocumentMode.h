#pragma once

#include <string>

namespace websaver {

// The WebBrowser control draws pages in Internet Explorer 7's document mode unless the program asks for
// another: this asks for IE11's for the program's file name, under the current user, unless the user has set
// a mode of their own for it. True when it wrote the value.
bool AskForTheLatestDocumentMode(const std::string& programFileName);

// The same for the running program, once per process.
void AskForTheLatestDocumentModeOfThisProgram();

} // namespace websaver
