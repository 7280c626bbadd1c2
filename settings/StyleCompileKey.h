#pragma once

#include "settings/ThemeStyleCompiler.h"

#include <QByteArray>
#include <QString>

// The keys under which the style sheet cache keeps what a compile wrote.
namespace Settings {

// Everything that decides a compile's outputs: the source lines, the compress and right-to-left
// flags, the tools (each program's and script's path, size and time, and the node packages'
// lock file), and the name and content of every Sass source sassc may import: those beside the
// source (sourceFolder) and every .scss, .sass and .css file below each include folder, except
// the compile's own outputs. Files reached only through sassc's working folder (the base
// folder) are the program's own and are not part of it.
QByteArray styleSourceKey(const TStyleTools &tools, const TStyleCompileRequest &request,
                          const QString &sourceFolder);

// What decides the right-to-left copy and compression of a compiled sheet: its text, the flags
// and node with its packages.
QByteArray styleMinifyKey(const TStyleTools &tools, const TStyleCompileRequest &request,
                          const QByteArray &compiledCss);

// What decides how csso compresses a piece of a sheet, by content so that a piece compressed
// with the same packages anywhere serves: the script that runs it and the node packages' lock
// file (csso's and its parser's versions).
QByteArray styleChunkToolsKey(const TStyleTools &tools);
// A piece's key: the tools' key and the piece's text.
QByteArray styleChunkKey(const QByteArray &toolsKey, const QByteArray &piece);

} // namespace Settings
