#pragma once

// Two steps of a confirmed service: the number prefix of the service (a numbering series that
// moves a new note into the prefix's company group and puts the prefix id in front of its
// number), and the warning about notes that may duplicate this one (same payer, sender,
// recipient, issue date and service).

#include <QString>
#include <QStringList>
#include <functional>

class TNotaDespacho;

namespace korv::db {
class Dataset;
}

// What the two steps ask of the screen showing the note (empty for a hidden note: no prefix is
// applied, and the duplicates become the kept message of the quiet mode).
struct TelaPrefixoND {
    // The prefix dialog over its entries ("Nenhum - 0" first, the first selected): the entry
    // chosen, as the dialog leaves it when closed in any way.
    std::function<QString(const QStringList& entradas)> escolhePrefixo;
    // The list of the possible duplicates (columns Grupo and ND) under the message.
    std::function<void(const QString& mensagem, korv::db::Dataset& duplicadas)> listaDuplicidade;
    // A hidden note whose kept message matters only if a refusal follows may put the look-up of
    // the duplicates off: the check hands over what answers the kept message (empty when there
    // are no duplicates), for the note's driver to run should that refusal come.
    std::function<void(std::function<QString()> mensagemDuplicidade)> adiaDuplicidade;
};

// The id of a prefix entry ("CODIGO - 12" gives 12): the number after the first hyphen, 0 when
// there is none or it is not a number.
int IdPrefixoDoTexto(const QString& texto);
// A number of a prefix's series: the prefix id followed by the number's last 8 digits (3 and 15
// give 300000015).
qint64 NumeroPrefixadoND(int idPrefixo, qint64 numero);

// While a new note with a service is entered, the service's prefixes are offered and the one
// chosen applied. False when the note has no number to prefix (after the message).
bool EscolhePrefixoND(TNotaDespacho& nota);
// Applies a prefix entry ("code - id"): the note's company group, sigla and number follow the
// prefix; an empty entry, an id that is not a number or one without a prefix row change nothing.
// False (after "Informe o Número da ND!") when the note has no number.
bool AplicaPrefixoND(TNotaDespacho& nota, const QString& entrada);
// Warns about notes with the same payer, sender, recipient, issue date and service; a saved
// note being changed does not count itself.
void VerificaDuplicidadeServicoND(TNotaDespacho& nota);
