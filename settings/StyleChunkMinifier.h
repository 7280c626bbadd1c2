#pragma once

#include "settings/ThemeStyleCompiler.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace Settings {

// What compressing style sheets piece by piece came to.
struct TStyleMinifyOutcome
{
    // Each sheet's compressed text, in the order given; none for a sheet that needed a piece
    // csso could not compress.
    QList<std::optional<QByteArray>> sheets;
    int chunks = 0;     // the pieces of all the sheets
    int compressed = 0; // the distinct pieces csso ran on; the others were kept from before
};

// Compresses style sheets with csso piece by piece (splitStyleChunks): a piece compressed
// before is taken from the cache folder's "chunks" folder, or from the pieces the build
// compressed for the shipped themes (styleSeedFolder), and only the others go to csso, in a
// few node runs side by side (our minify-style-chunks.js in the base folder's node folder). The
// compressed sheet is its pieces' compressed texts joined: csso merges rules only within a
// piece, which keeps the sheet correct and costs well under one per cent of its size.
class TStyleChunkMinifier
{
public:
    explicit TStyleChunkMinifier(TStyleTools tools);

    TStyleMinifyOutcome minify(const QList<QByteArray> &sheets) const;

private:
    // The compressed texts of the pieces, in their order; none when a run failed.
    std::optional<QList<QByteArray>> compressPieces(const QList<QByteArray> &pieces) const;

    TStyleTools m_tools;
};

// The script that compresses pieces, run by node.
QString chunkMinifierScript(const TStyleTools &tools);
// Starts ahead of a style build the node run that compresses its first pieces, so that it has
// node and csso loaded when they come (what costs most in compressing a small sheet). The next
// compression with the same tools takes it; unused, it ends by itself after some minutes, or
// with the program.
void prepareStyleCompression(const QString &baseFolder, const QString &nodeFolder);

// The base folder's pieces compressed by the build, only read; entries in its "chunks" folder.
QString styleSeedFolder(const TStyleTools &tools);

} // namespace Settings
