#pragma once

// Files, outside programs and documents: opening and printing what the screens produce or
// fetch, starting and awaiting programs, file operations and the stamped PDF.
//
// Programs are started from a program name and an argument list, never from a shell line, so
// that a file or user name cannot become a command. Only processes started here can be ended
// here.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Opens a file or web address with the desktop's program for it. The verb "print" prints the
// file; any other verb (empty: "open") opens it. The result is not checked.
void ExecutaArquivo(const QString& arquivoOuEndereco, const QString& verbo = {});

// Starts the program with the arguments and waits until it ends, keeping the windows painted.
// `visivel` is kept for the callers: on this desktop a program shows its own windows. Returns
// the exit code, or -1 at once when it cannot start.
int ExecutaEAguarda(const QString& programa, const QStringList& argumentos, bool visivel = false);
// Starts the program with the arguments (in `pastaTrabalho` when given) and returns at once; its
// process id (0 when it could not start). The process is remembered so that EncerraProcesso can
// end it.
qint64 ExecutaPrograma(const QString& programa, const QStringList& argumentos = {},
                       const QString& pastaTrabalho = {});
// Ends every still-running process started by ExecutaPrograma whose executable file name or
// full path equals `nome`, ignoring letter case. True when the last termination tried worked;
// false when none was tried.
bool EncerraProcesso(const QString& nome);

// File operations without confirmation: 1 move, 2 copy, 3 delete, 4 rename. `de` may name
// files through "*" and "?" in its last part; folders are moved, copied and deleted whole; the
// target of a copy or move is replaced. Errors are not shown; false when something failed.
enum : int { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };
bool OperacaoArquivo(int tipo, QWidget* dono, const QString& de, const QString& para = {});
// Creates the folder and any missing parents.
void CriaDiretorio(const QString& pasta);
// The whole text of the file (UTF-8, or Latin-1 when it is not valid UTF-8); empty when it does
// not exist; when it cannot be read a message names it and the text is empty.
QString LeArquivoTexto(const QString& arquivo);
// The temporary folder, ending in the path separator.
QString PastaTemporaria();
// The file name without its folder and without the first occurrence of its extension.
QString NomeArquivoSemExtensao(const QString& caminho);

// The stamp of a document shown or printed: date and time, the logged user, page of pages.
QString TextoCarimboPDF();
// Writes a stamped copy of the PDF in the temporary folder and returns its path; the stored
// file is left as it is. The stamp is written on the background worker while the windows keep
// answering. When it cannot be written (a damaged file, more pages than the stamp takes), a
// message says why and the file itself is returned: the document is shown or printed unstamped.
QString CarimbaPDF(const QString& arquivo);
// Shows a document: a PDF stamped first (and opened with the reader of the workstation
// settings "DACTE"/"READER" when one is set), anything else with the desktop's program.
void VisualizaDocumento(const QString& arquivo);
// Prints a document `copias` times (at least once) on the default printer of the print
// service; a PDF is stamped again for each copy. Returns false when the print command failed.
bool ImprimeDocumento(const QString& arquivo, int copias = 1);
// The print command of the print service (`lp`), awaited; false when it failed.
bool EnviaParaImpressora(const QString& arquivo, int copias = 1);

// Saves the whole screen as a JPEG of quality 30 named by the current time with the extension
// ".err" in the working folder, zips it beside itself (".err" becomes "..zip") and returns the
// picture's path. A packing failure goes to `avisoStatus` when given.
QString CapturaTelaErro(const std::function<void(const QString&)>& avisoStatus = {});
