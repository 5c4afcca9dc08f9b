#pragma once

// PDF documents: the stamp written at the top of every page before a document is shown or
// printed.

#include <QString>

namespace korv::files {

// True when the name ends in "pdf", in any letter case.
bool EhPdf(const QString& arquivo);

// Writes `destino` as a copy of `origem` with a line of text at the top of every page, 5 points
// below the top edge, centred, in 4-point Times-Roman; the top is the page's top as it is shown
// (its crop box turned by its rotation), whatever its size. "%Page" and "%EndPage" in the text become
// the page number and the page count. The original is never changed, so stamping the same file
// again gives one stamp, not two. Returns an empty text, or why it failed (nothing is written
// then). A document of more than `maxPaginas` pages is not stamped: the stamp holds the whole
// document in memory and is meant for documents a clerk shows or prints.
inline constexpr int kMaxPaginasCarimbo = 2000;
QString CarimbaPaginas(const QString& origem, const QString& destino, const QString& texto,
                       int maxPaginas = kMaxPaginasCarimbo);

}  // namespace korv::files
