/*
 * Sends the volume labels of one ND to the label port as a single block of bytes. The database's
 * permission comes first, then the workstation's port and printer kind, then the label data and a
 * check of that data; a stop at one of these steps shows a message and writes nothing. The entry
 * without the print dialog reads the NF numbers itself, builds their text and then joins the same
 * path.
 */
#include "documents/telas/UEtiquetasImpressaoND.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "documents/UEtiquetasND.h"
#include "platform/report/UPortaImpressao.h"
#include "documents/UTextosND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QDateTime>

namespace {

korv::db::Connection& ConexaoEtiquetas() { return *FDMDataBase->ADODatabase; }

// Completes the data read from the database with what belongs to the workstation: firm name, QR
// address and clock. The clock is read once, so the labels of one job carry the same time.
DadosEtiquetaND LeDadosEtiqueta(int grupo, int numero, const QString& textoNFs)
{
    DadosEtiquetaND d = LeDadosEtiquetaND(ConexaoEtiquetas(), grupo, numero, textoNFs, GrupoEmpresaLogado, UsuarioLogadoCurto);
    d.firma = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("FIRMA"), QStringLiteral("Korvelta Cargas Aereas"));
    d.enderecoQr = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("ENDERECO_QR"), QStringLiteral("tp://www.korvelta.com.br"));
    d.agora = QDateTime::currentDateTime();
    return d;
}

}  // namespace

void ImprimeEtiquetasND(QWidget* dono, int grupo, int numero, const QString& textoNFs)
{
    // The function answers with the reason for a refusal; a text that is blank after trimming lets
    // the print go on.
    const QString recusa = ConexaoEtiquetas()
                               .queryValue(QStringLiteral("select ret_msg from dbo.stored_permite_impressao_etiqueta(:g, :n)"),
                                           {grupo, numero})
                               .toString()
                               .trimmed();
    if (!recusa.isEmpty()) {
        MensagemSistema(dono, recusa, MB_ICONWARNING);
        return;
    }
    const QString porta = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND")).trimmed();
    const QString impressora = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA")).trimmed();
    if (ModoDebug)
        MensagemSistema(dono, QStringLiteral("Porta de Etiquetas: ") + porta, MB_ICONINFORMATION);
    // Both settings are needed before a label is built: the port receives the bytes and the
    // printer kind picks their language.
    if (porta.isEmpty() || impressora.isEmpty()) {
        MensagemSistema(dono, QStringLiteral("A impressora de etiquetas não está configurada: informe a porta e a impressora "
                                             "de etiquetas em Configurações para impressão. Nenhuma etiqueta foi impressa."),
                        MB_ICONWARNING);
        return;
    }
    const DadosEtiquetaND dados = LeDadosEtiqueta(grupo, numero, textoNFs);
    const QString recusaCodigo = RecusaEtiquetasND(dados);
    if (!recusaCodigo.isEmpty()) {
        MensagemSistema(dono, recusaCodigo, MB_ICONWARNING);
        return;
    }
    // The first letter decides, in either case: a kind set as "r1" goes out as DPL, "x1" as ZPL.
    const QByteArray bytes = impressora.startsWith(QLatin1Char('R'), Qt::CaseInsensitive) ? EtiquetasDPL(dados) : EtiquetasZPL(dados);
    const ResultadoImpressao resultado = EscrevePorta(porta, bytes);
    // A job written straight to a port ends without a message; a failure, or output that went to a
    // file, is reported.
    if (!resultado.ok)
        MensagemSistema(dono, QStringLiteral("Não foi possível imprimir a(s) etiqueta(s)!\r") + DescreveImpressao(resultado),
                        MB_ICONWARNING);
    else if (resultado.arquivo)
        MensagemSistema(dono, QStringLiteral("Etiqueta(s) da ND %1 - %2: ").arg(grupo).arg(numero) + DescreveImpressao(resultado),
                        MB_ICONINFORMATION);
}

void ImprimeEtiquetasNDConsulta(QWidget* dono, int grupo, int numero)
{
    korv::db::Dataset notas(FDMDataBase->ADODatabase,
                            QStringLiteral("select numero_notafiscal from dbo.nota_despacho_notafiscal "
                                           "where cod_grupoempresa = :grp and numero_nd = :nd order by sequencia_notafiscal"));
    notas.setParamValues({grupo, numero});
    notas.open();
    QStringList numeros;
    for (notas.first(); !notas.eof(); notas.next())
        numeros << notas.field(0).asString();
    // The false tells the builder that no listing has been asked for yet. An answer other than Yes
    // counts as No.
    const TextosNFsND textos = MontaTextoNFs(numeros, false, [dono](const QString& texto) {
        return MensagemSistema(dono, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
    ImprimeEtiquetasND(dono, grupo, numero, textos.textoNFs);
}
