/*
 * Prefixes the number of a new note and warns about possible duplicates. EscolhePrefixoND builds
 * "code - id" entries from the database, lets the screen choose one and hands it to
 * AplicaPrefixoND, which parses the id back out and rewrites group, sigla and number in the note's
 * dataset. VerificaDuplicidadeServicoND works apart from that: it ends early when the
 * calculation's memory already rules duplicates out, and otherwise defers the query, keeps a
 * silent message or shows the list.
 */
#include "dispatch/UPrefixoND.h"

#include <QCoreApplication>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/ULocaisND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UServicoND.h"
#include "platform/db/Dataset.h"

using korv::db::Dataset;

int IdPrefixoDoTexto(const QString& texto)
{
    const int hifen = texto.indexOf(QLatin1Char('-'));
    if (hifen < 0)
        return 0;
    bool ok = false;
    // The entries carry a space after the hyphen, so " 12" is trimmed before conversion. Text that
    // is no int clears ok, and the resulting 0 means "no prefix" to AplicaPrefixoND.
    const int id = texto.mid(hifen + 1).trimmed().toInt(&ok);
    return ok ? id : 0;
}

qint64 NumeroPrefixadoND(int idPrefixo, qint64 numero)
{
    // The product is made in 64 bits: from id 22 on, 22 * 100000000 no longer fits a 32-bit int.
    // The remainder drops an earlier prefix, so 300000015 with id 5 becomes 500000015.
    return qint64(idPrefixo) * 100000000 + numero % 100000000;
}

bool AplicaPrefixoND(TNotaDespacho& nota, const QString& entrada)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Cleared before any check, so that each early return leaves no id from an earlier
    // application.
    nota.Gravacao.IdPrefixoND = 0;
    const qint64 numero = InteiroCampoND(nd, "NUMERO_ND");
    // Checked before the entry is parsed, so even "Nenhum - 0" is refused on a note without a
    // number.
    if (numero == 0) {
        MensagemSistema(nullptr, QStringLiteral("Informe o Número da ND!"), MB_ICONINFORMATION);
        return false;
    }
    const int id = IdPrefixoDoTexto(entrada.trimmed());
    if (id == 0)
        return true;
    Dataset grupo(&nota.Conexao(), QStringLiteral("select g.codigo, g.sigla from dbo.grupoempresa g "
                                                  "join dbo.prefixo p on g.codigo = p.cod_grupoempresa "
                                                  "where p.id_prefixo = :id"));
    grupo.setParamValues({id});
    grupo.open();
    if (grupo.isEmpty())
        return true;
    nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(grupo.field(0).value());
    nd.fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA")).setValue(grupo.field(1).value());
    // Uses the number read at the top, before the group fields were written.
    nd.fieldByName(QStringLiteral("NUMERO_ND")).setValue(NumeroPrefixadoND(id, numero));
    nota.Gravacao.IdPrefixoND = id;
    return true;
}

bool EscolhePrefixoND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // A known "no prefix" from the calculation's memory saves the query; when nothing is
    // remembered, the look-up below is made.
    if (!nota.Inserindo() || nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).isNull() ||
        SemPrefixoNoCalculoND(nota.Contexto(), nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value()))
        return true;
    QCoreApplication::processEvents();
    // Read again after the pending events have run, so the list belongs to the service the note
    // holds now.
    const QVariant servico = nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value();
    // The service id is part of the key, which keeps the lists of different services apart.
    const QStringList doServico = FatoLembradoND(nota, QStringLiteral("prefixos|") + servico.toString(), [&] {
                                      Dataset prefixos(&nota.Conexao(), QStringLiteral("select cd_prefixo, id_prefixo from "
                                                                                       "dbo.stored_define_prefixo(:id)"));
                                      prefixos.setParamValues({servico});
                                      prefixos.open();
                                      QStringList linhas;
                                      // The id goes after the hyphen, where IdPrefixoDoTexto looks
                                      // for it.
                                      for (prefixos.first(); !prefixos.eof(); prefixos.next())
                                          linhas << prefixos.field(0).asString().trimmed() + QStringLiteral(" - ") +
                                                        prefixos.field(1).asString();
                                      return QVariant(linhas);
                                  }).toStringList();
    if (doServico.isEmpty())
        return true;
    const QStringList entradas = QStringList{QStringLiteral("Nenhum - 0")} + doServico;
    // Without a dialog the first entry stands, whose id 0 applies no prefix; AplicaPrefixoND still
    // demands a number.
    const QString escolhida =
        nota.TelaPrefixo.escolhePrefixo ? nota.TelaPrefixo.escolhePrefixo(entradas) : entradas.front();
    return AplicaPrefixoND(nota, escolhida);
}

namespace {

// The possible duplicates of the note; a saved note being changed does not count itself.
std::unique_ptr<Dataset> duplicadasND(korv::db::Connection& conexao, const QVariantList& valores,
                                      bool inserindo, qint64 numero)
{
    // The positions are those of ValoresDuplicidadeServicoND: payer, sender, recipient, service,
    // issue date.
    std::unique_ptr<Dataset> duplicadas =
        VerificaDuplicidadeND(conexao, valores[0].toString(), valores[1].toString(), valores[2].toString(),
                              valores[3], valores[4].toDateTime());
    if (!inserindo) {
        duplicadas->setFilter(QStringLiteral("ND <> %1").arg(numero));
        duplicadas->setFiltered(true);
    }
    return duplicadas;
}

QString mensagemDuplicidadeSilenciada(const QString& grupo, const QString& numero)
{
    return QStringLiteral("Por favor, verifique possível duplicidade de emissão [ND: ") + grupo +
           QLatin1Char('-') + numero + QStringLiteral("]...");
}

}  // namespace

void VerificaDuplicidadeServicoND(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QString remetente = TextoCampoND(nd, "REM_COD_CNPJ_CPF").trimmed();
    const QString destinatario = TextoCampoND(nd, "DEST_COD_CNPJ_CPF").trimmed();
    if (remetente.isEmpty() || destinatario.isEmpty())
        return;
    const QVariantList valores = ValoresDuplicidadeServicoND(nota);
    // Only a remembered "no" ends the check here; an unknown answer goes on to the query.
    if (SemDuplicidadeNoCalculoND(nota.Contexto(), valores))
        return;
    const bool inserindo = nota.Inserindo();
    const qint64 numero = InteiroCampoND(nd, "NUMERO_ND");
    // A screen that cannot show the list is treated like the quiet mode.
    const bool silenciada = ModoSilencioso || !nota.TelaPrefixo.listaDuplicidade;
    if (silenciada && nota.TelaPrefixo.adiaDuplicidade) {
        // The deferred function holds this pointer and copies of the values, so it asks about the
        // note as it is now, and the connection must still exist when it runs.
        korv::db::Connection* conexao = &nota.Conexao();
        nota.TelaPrefixo.adiaDuplicidade(
            [=, grupo = TextoCampoND(nd, "COD_GRUPOEMPRESA"), texto = TextoCampoND(nd, "NUMERO_ND")] {
                return duplicadasND(*conexao, valores, inserindo, numero)->isEmpty()
                           ? QString()
                           : mensagemDuplicidadeSilenciada(grupo, texto);
            });
        return;
    }
    const std::unique_ptr<Dataset> duplicadas = duplicadasND(nota.Conexao(), valores, inserindo, numero);
    if (duplicadas->isEmpty())
        return;
    // Quiet and not deferrable: the query has been made at once and only its message is kept.
    if (silenciada) {
        UltimaMensagemSilenciada = mensagemDuplicidadeSilenciada(TextoCampoND(nd, "COD_GRUPOEMPRESA"),
                                                                 TextoCampoND(nd, "NUMERO_ND"));
        return;
    }
    nota.TelaPrefixo.listaDuplicidade(QStringLiteral("Por favor, verifique possível duplicidade de emissão..."),
                                      *duplicadas);
}
