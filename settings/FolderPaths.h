#pragma once

#include <QString>

// Folder paths typed into the settings pages, normalised before they are stored.
namespace Settings {

// True for a path that names a folder from the root: a drive letter, ":" and "\" (after an
// optional "\\?\" prefix), a UNC path (two backslashes, also "\\?\UNC\"), or a path that begins
// with "/". False for the empty text.
bool IsAbsolutePath(const QString &path);

// The trimmed path without one level of surrounding double and then single quotes, its
// separators made `delimiter` ("\" for a Windows absolute path, which keeps its backslashes),
// doubled separators collapsed, and exactly one delimiter at its end. Empty stays empty.
QString CleanPath(const QString &path, const QString &delimiter);

} // namespace Settings
