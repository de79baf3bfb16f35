#pragma once

#include <filesystem>
#include <string>

namespace lab {

// The one rule for the names and paths a sweep makes and reads back. Every
// path below a sweep folder is made from its manifest, which anyone can
// edit, so every reader checks what it is about to act on: a name is one
// plain folder or file name, and nothing between the sweep folder and the
// file is a link that leads out of it.

// Letters, digits, '.', '_' and '-', not starting with '.', at most 250
// bytes: a name that is one folder or file on every file system, needs no
// quoting and cannot climb out of its folder.
bool isPlainName(const std::string& name);

// `text` with every byte outside isPlainName's set as '_' (a leading '.'
// too), cut to 200 bytes.
std::string plainName(const std::string& text);

// sweep / relative, after checking that `relative` is made of plain names
// and that no part of it below `sweep` that exists is a symbolic link or
// other than a folder (the last part may be a file). Throws LabError naming
// the path otherwise.
std::filesystem::path insideSweep(const std::filesystem::path& sweep, const std::string& relative);

// Throws UsageError naming `subject` when `text` holds a control character
// (a newline, a tab, ...): such text cannot be carried into a job script, a
// job list or a log line and mean there what it meant when typed.
void checkNoControlCharacters(const std::string& text, const std::string& subject);

}  // namespace lab
