/*
 * Converts a dispatch note into a CTRC, undoes that conversion or reprints the document. Imprimir
 * drives the work: ChecaND validates the note and loads its series and tax preview, ChecaNumero
 * validates the typed number, and converte stores the result. The three call the same stored
 * procedure in modes 'N', 'C' and 'G'. The object's fields act as the form: the checks read grupo,
 * nd and numero, may clear them and set foco to the field to correct. Messages, questions and
 * printing go through the hooks.
 */
#include "documents/UEmissaoCTRC.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

namespace {

// A null column reads as empty text, so callers can use isEmpty() for both null and blank.
QString campoCTRC(korv::db::Dataset& q, const char* nome)
{
    korv::db::Field& f = q.fieldByName(QString::fromLatin1(nome));
    return f.isNull() ? QString() : f.asString().trimmed();
}

}  // namespace

TEmissaoCTRC::TEmissaoCTRC(korv::db::Connection& conexao, GanchosDocumentoFiscal ganchos)
    : m_conexao(conexao), m_ganchos(std::move(ganchos))
{
}

bool TEmissaoCTRC::mensagem(const QString& texto, TipoMensagemFiscal tipo)
{
    return m_ganchos.mensagem ? m_ganchos.mensagem(texto, tipo) : false;
}

bool TEmissaoCTRC::pergunta(const QString& texto)
{
    return mensagem(texto, TipoMensagemFiscal::Pergunta);
}

// The group and its series are sent together in the procedure calls, so they are replaced
// together; false selects the road series.
void TEmissaoCTRC::DefineGrupoDoc(int grupo)
{
    grupoDoc = grupo;
    series = CarregaSeriesDocumento(m_conexao, grupoDoc, false);
}

double TEmissaoCTRC::AliquotaInformada() const
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::AliquotaInformada(aliquotaEditavel, aliquotaDigitada);
}

// The typed rate and its editable flag are not reset here, so a rate the clerk entered survives a
// new check of the note.
void TEmissaoCTRC::limpaPrevia()
{
    previa = {};
    chaveCTe.clear();
    statusCTe.clear();
}

// True has two meanings: the note is ready to convert and previa is filled, or it is already
// converted, in which case convertido is set and previa stays blank. Each refusal returns false,
// and some also clear the refused field.
bool TEmissaoCTRC::ChecaND()
{
    limpaPrevia();
    // Forgets the invoice answer of the previous note; faturada() would otherwise reuse it for
    // this one.
    m_faturada.reset();
    const bool preenchidos = !grupo.trimmed().isEmpty() && !nd.trimmed().isEmpty();
    if (!preenchidos || !NumeroInteiro(grupo) || !NumeroInteiro(nd))
        DefineGrupoDoc(grupoLogado);  // with a valid ND the issuing group replaces it below
    if (!preenchidos)
        return false;
    if (!NumeroInteiro(grupo)) {
        mensagem(QStringLiteral("Número da Empresa inválido. Verifique se o número não contém espaço ou letra."),
                 TipoMensagemFiscal::Aviso);
        foco = Campo::Grupo;
        return false;
    }
    if (!NumeroInteiro(nd)) {
        mensagem(QStringLiteral("Número da Nota de Despacho inválido. Verifique se o número não contém espaço ou letra."),
                 TipoMensagemFiscal::Aviso);
        foco = Campo::ND;
        return false;
    }
    convertido = false;
    const int g = grupo.toInt();
    const int n = nd.toInt();
    const QString sessao = m_ganchos.sessaoWeb ? m_ganchos.sessaoWeb() : QString();
    // This fills both series and grupoDoc, and must come before the procedure call below, which
    // sends the two.
    series = CarregaSeriesEmissor(m_conexao, sessao, g, n, grupoLogado, false, grupoDoc);
    korv::db::Dataset q(&m_conexao, QStringLiteral("select * from dbo.stored_converte_ctrc('N', :g, :n, 0, null, :serie, :doc, -1)"));
    q.setParamValues({g, n, series.selecionada, grupoDoc});
    try {
        q.open();
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.message(), TipoMensagemFiscal::Aviso);
        return false;
    }
    // Stored before the refusals below, so that faturada() can answer from it without a second
    // query.
    m_faturada = !campoCTRC(q, "RETORNA_FATURA").isEmpty();
    chaveCTe = campoCTRC(q, "RET_CD_CTE");
    statusCTe = campoCTRC(q, "RET_CM_AUTORIZACAO");
    if (campoCTRC(q, "RETORNA") == QStringLiteral("NÃO")) {
        mensagem(QStringLiteral("Nota de Despacho não Existe."), TipoMensagemFiscal::Aviso);
        nd.clear();
        foco = Campo::ND;
        return false;
    }
    // Set as soon as the note is known to exist, so it also holds for a courtesy or cancelled note
    // refused just below.
    alterarHabilitado = true;
    if (campoCTRC(q, "RETORNA_CORTESIA") == QLatin1String("S")) {
        mensagem(QStringLiteral("Atenção: Nota de Despacho é uma Cortesia."), TipoMensagemFiscal::Aviso);
        return false;
    }
    if (campoCTRC(q, "RETORNASTATUS") == QLatin1String("C")) {
        mensagem(QStringLiteral("Nota de Despacho está Cancelada."), TipoMensagemFiscal::Aviso);
        nd.clear();
        return false;
    }
    const QString existente = campoCTRC(q, "RETORNA_NUMERO_CTRC");
    // An already converted note leaves here, ahead of the invoice check, the fiscal check and the
    // preview, so that Imprimir can still offer a reprint. Without opcoes.pergunta, a requested
    // number 50 against an existing "51" only shows a notice; an equal number, or no requested
    // number, puts the existing one in numero.
    if (!existente.isEmpty()) {
        convertido = true;
        if (opcoes.pergunta)
            mensagem(QStringLiteral("Nota de Despacho já Convertida no CTRC No. ") + existente, TipoMensagemFiscal::Aviso);
        else if (opcoes.numero != 0 && QString::number(opcoes.numero) != existente)
            mensagem(QStringLiteral("Nota de Despacho [%1-%2] convertida em outro CTA [ %3] !").arg(grupo, nd, existente),
                     TipoMensagemFiscal::Informacao);
        else
            numero = existente;
        return true;
    }
    const QString fatura = campoCTRC(q, "RETORNA_FATURA");
    // An invoiced note passes only when both conditions hold: the options accept it and
    // AGREGA_IMPOSTO is false. Otherwise it is refused and the note number is cleared.
    if (!fatura.isEmpty() && !(opcoes.aceitaFaturado && !q.fieldByName(QStringLiteral("AGREGA_IMPOSTO")).asBoolean())) {
        mensagem(QStringLiteral("Nota de Despacho já Faturada No. ") + fatura, TipoMensagemFiscal::Aviso);
        nd.clear();
        foco = Campo::ND;
        return false;
    }
    // Without the hook this check is skipped. On failure both fields are cleared, so the clerk has
    // to identify the note again.
    if (m_ganchos.validaFiscal && !m_ganchos.validaFiscal(g, n)) {
        mensagem(QStringLiteral("Dados inválidos na Nota de Despacho!\rFavor verifique."), TipoMensagemFiscal::Aviso);
        grupo.clear();
        nd.clear();
        foco = Campo::Grupo;
        return false;
    }
    korv::db::Dataset p(&m_conexao, QStringLiteral("select * from dbo.stored_converte_ctrc_preview(:g, :n, :aliq)"));
    // The rate is governed by the editable flag from before this preview; the flag is renewed only
    // after the row has been read.
    p.setParamValues({g, n, AliquotaInformada()});
    p.open();
    previa.aliquota = FormataPrevia(p.fieldByName(QStringLiteral("ALIQUOTA_ICMS")));
    previa.base = FormataPrevia(p.fieldByName(QStringLiteral("BASE_ICMS")));
    previa.calculo = FormataPrevia(p.fieldByName(QStringLiteral("BASE_ICMS_ND")));
    previa.valor = FormataPrevia(p.fieldByName(QStringLiteral("VALOR_ICMS")));
    previa.aliquotaIss = FormataPrevia(p.fieldByName(QStringLiteral("ALIQUOTA_ISS")));
    previa.valorIss = FormataPrevia(p.fieldByName(QStringLiteral("EXT_VALOR_ISS")));
    previa.cfop = campoCTRC(p, "COD_CFO");
    previa.decreto = campoCTRC(p, "DECRETO");
    previa.comentario = campoCTRC(p, "COM_FISCAL");
    previa.permiteEditarAliquota = p.fieldByName(QStringLiteral("PERMITE_EDITAR_ALIQUOTA")).asBoolean();
    aliquotaEditavel = previa.permiteEditarAliquota;
    return true;
}

// Checks the number against the database for the note already loaded, so ChecaND must run first to
// set series and grupoDoc. If the number, the group or the note is blank there is nothing to
// compare and the check passes.
bool TEmissaoCTRC::ChecaNumero()
{
    if (numero.trimmed().isEmpty() || grupo.trimmed().isEmpty() || nd.trimmed().isEmpty())
        return true;
    if (!NumeroInteiro(numero.trimmed()) || !NumeroInteiro(grupo) || !NumeroInteiro(nd)) {
        mensagem(QStringLiteral("Informe um número de CTR válido!"), TipoMensagemFiscal::Aviso);
        numero.clear();
        foco = Campo::Numero;
        return false;
    }
    korv::db::Dataset q(&m_conexao, QStringLiteral("select * from dbo.stored_converte_ctrc('C', :g, :n, :num, null, :serie, :doc, -1)"));
    q.setParamValues({grupo.toInt(), nd.toInt(), numero.trimmed().toInt(), series.selecionada, grupoDoc});
    q.open();
    const QString retorna = campoCTRC(q, "RETORNA");
    // A number in use is refused only when opcoes.pergunta is set. Otherwise the check passes, and
    // unless a silent reprint was asked for, numero becomes "0", which leads Imprimir into its
    // blank-or-zero branch.
    if (retorna == QLatin1String("SIM")) {
        if (opcoes.pergunta) {
            mensagem(QStringLiteral("CTRC já Utilizado na Nota de Despacho No. %1 - %2")
                         .arg(campoCTRC(q, "RETORNA_GRUPOEMPRESA"), campoCTRC(q, "RETORNA_NUMERO_ND")),
                     TipoMensagemFiscal::Aviso);
            numero.clear();
            foco = Campo::Numero;
            return false;
        }
        if (!opcoes.reimprimeSilencioso)
            numero = QStringLiteral("0");
        return true;
    }
    if (retorna == QLatin1String("CTA")) {
        mensagem(QStringLiteral("Nota de Despacho convertida em HOUSE nº ") + campoCTRC(q, "RETORNA_NUMERO_CTRC"),
                 TipoMensagemFiscal::Aviso);
        numero.clear();
        foco = Campo::Numero;
        return false;
    }
    // Unlike the cases above, this message does not block: it is shown and the number is still
    // accepted.
    if (!campoCTRC(q, "RET_MSG").isEmpty())
        mensagem(campoCTRC(q, "RET_MSG"), TipoMensagemFiscal::Aviso);
    return true;
}

// The invoice the ND check read in this same action answers as the invoiced check would.
bool TEmissaoCTRC::faturada()
{
    if (m_faturada)
        return *m_faturada;
    // Reached only when ChecaND has left no answer. The reply "N" counts as invoiced, and the
    // parameters go note first, then group, the reverse of the other calls.
    return m_conexao.queryValue(QStringLiteral("select retorna from dbo.stored_house_ctrc_fatura(:n, :g)"),
                                {nd.toInt(), grupo.toInt()})
               .toString() == QLatin1String("N");
}

bool TEmissaoCTRC::isentoFatura() const
{
    // The sector matches on its first letter in either case, so "F1" and "fat" both qualify. It is
    // not trimmed, so a leading blank prevents the match, whereas the user name is trimmed.
    return setor.startsWith(QLatin1Char('F'), Qt::CaseInsensitive) ||
           isentosFatura.contains(usuario.trimmed(), Qt::CaseInsensitive);
}

// Runs the whole action in a fixed order: take over preset values, stop at an authorised CT-e,
// check the note and the number, queue an electronic issue, stop an invoiced note, and only then
// reprint, undo or convert. The last choice depends on convertido and on whether the number is
// blank or "0".
void TEmissaoCTRC::Imprimir()
{
    // One preset value is enough to replace all three fields, so a group or note left at 0 becomes
    // the text "0". For an electronic issue the number is dropped.
    if (opcoes.grupo != 0 || opcoes.nd != 0 || opcoes.numero != 0) {
        grupo = QString::number(opcoes.grupo);
        nd = QString::number(opcoes.nd);
        numero = opcoes.numero != 0 ? QString::number(opcoes.numero) : QString();
        if (opcoes.eletronico)
            numero.clear();
    }
    // A silent reprint would do nothing with printing turned off, because reimprime() tests
    // semImpressao. The change stays in opcoes after this call.
    if (opcoes.reimprimeSilencioso)
        opcoes.semImpressao = false;
    // An authorised CT-e needs only its DACTE, so the action ends before any check or conversion;
    // passing true keeps refusals hidden.
    if (NumeroInteiro(grupo) && NumeroInteiro(nd) && CTeEmOrdem(m_conexao, grupo.toInt(), nd.toInt(), false)) {
        if (m_ganchos.imprimeCTe)
            m_ganchos.imprimeCTe(grupo.toInt(), nd.toInt(), true);
        return;
    }
    if (grupo.trimmed().isEmpty() || nd.trimmed().isEmpty())
        return;
    // Every refusal of the checks (a courtesy, a cancelled or unknown note, a failed read, a
    // number in use) stops here: nothing is converted nor queued.
    if (!ChecaND() || !ChecaNumero()) {
        // ChecaND may have just cleared the fields it refused, so this message can follow its own.
        // An unknown note, for example, empties nd and leads here.
        if (grupo.trimmed().isEmpty() || nd.trimmed().isEmpty())
            mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), TipoMensagemFiscal::Erro);
        return;
    }
    // The electronic route only queues the note; the invoice check and the number handling below
    // are not applied to it.
    if (opcoes.eletronico) {
        if (m_ganchos.enfileiraCTe && NumeroInteiro(grupo) && NumeroInteiro(nd))
            m_ganchos.enfileiraCTe(grupo.toInt(), nd.toInt());
        return;
    }
    if (grupo.trimmed().isEmpty() || nd.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), TipoMensagemFiscal::Erro);
        return;
    }
    // The exemption is tested first, which spares exempt users the invoice check. For others an
    // invoiced note can at most be reprinted, and only if it is already converted.
    if (!isentoFatura() && faturada()) {
        mensagem(QStringLiteral("Nota de despacho já faturada. Encaminhe para o faturamento."), TipoMensagemFiscal::Informacao);
        if (convertido && pergunta(QStringLiteral("Deseja Reimprimir o CTRC ?")) && m_ganchos.imprime)
            m_ganchos.imprime(grupo.toInt(), nd.toInt());
        foco = Campo::ND;
        return;
    }
    const QString n = numero.trimmed();
    const bool vazioOuZero = n.isEmpty() || n == QLatin1String("0");
    const auto reimprime = [this] {
        if (m_ganchos.imprime && !opcoes.semImpressao)
            m_ganchos.imprime(grupo.toInt(), nd.toInt());
    };
    QString aConverter = n;
    // A converted note with a number is reprinted silently or after a yes. With any other answer
    // the flow goes on and converts with that number.
    if (!vazioOuZero && convertido) {
        if (opcoes.reimprimeSilencioso || (opcoes.pergunta && pergunta(QStringLiteral("Deseja Reimprimir o CTRC ?")))) {
            reimprime();
            return;
        }
    } else if (vazioOuZero && convertido) {
        // Undoing is offered before reprinting. On a yes aConverter becomes "0", even if the
        // number field was blank, and that value selects the undo below.
        if (!opcoes.reimprimeSilencioso && opcoes.pergunta && pergunta(QStringLiteral("Deseja Desfazer a Conversão  ?"))) {
            aConverter = QStringLiteral("0");
        } else if (opcoes.reimprimeSilencioso ||
                   (opcoes.pergunta && pergunta(QStringLiteral("Deseja Reimprimir o CTRC ?")))) {
            reimprime();
            return;
        } else if (n.isEmpty()) {
            mensagem(QStringLiteral("Informe o número do CTR!"), TipoMensagemFiscal::Informacao);
            return;
        }
    } else if (n.isEmpty()) {
        // A note not yet converted needs a number; unlike a blank, a typed "0" passes this test.
        mensagem(QStringLiteral("Informe o número do CTR!"), TipoMensagemFiscal::Informacao);
        return;
    }
    // converte() uses toInt(), which turns unreadable text into 0, the value that stands for
    // undoing, so such text has to stop here.
    if (!NumeroInteiro(aConverter)) {
        mensagem(QStringLiteral("'%1' não é um número de CTR válido.").arg(aConverter), TipoMensagemFiscal::Erro);
        foco = Campo::Numero;
        return;
    }
    if (!converte(aConverter))
        return;
    // After an undo the control notice goes out and the number is cleared, as there is no document
    // to print.
    if (aConverter == QLatin1String("0")) {
        if (m_ganchos.enviaControle)
            m_ganchos.enviaControle(grupo.toInt(), nd.toInt());
        numero.clear();
    } else {
        // A number preset in opcoes skips the question. The hook and semImpressao still decide
        // whether anything is printed.
        if ((opcoes.numero != 0 || pergunta(QStringLiteral("Deseja Imprimir o Ctrc  ?"))) && m_ganchos.imprime &&
            !opcoes.semImpressao)
            m_ganchos.imprime(grupo.toInt(), nd.toInt());
        // The field is prepared for the next note: after 1234 it shows 1235. The group is kept
        // while nd is cleared and receives the focus.
        numero = opcoes.eletronico ? QString() : QString::number(aConverter.toInt() + 1);
    }
    nd.clear();
    foco = Campo::ND;
}

// Stores the conversion and returns true only if the database accepted it; Imprimir clears the
// fields and prints only after that, so a refusal leaves the form as typed.
bool TEmissaoCTRC::converte(const QString& n)
{
    korv::db::Dataset q(&m_conexao, QStringLiteral("select * from dbo.stored_converte_ctrc('G', :g, :n, :num, :icms, :serie, :doc, :aliq)"));
    // The number decides the flag sent as :icms: "0" sends 0 with "N", while "1234" sends 1234
    // with "S".
    q.setParamValues({grupo.toInt(), nd.toInt(), n.toInt(), n == QLatin1String("0") ? QStringLiteral("N") : QStringLiteral("S"),
                      series.selecionada, grupoDoc, AliquotaInformada()});
    try {
        q.open();
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.message(), TipoMensagemFiscal::Erro);
        return false;
    }
    // A refusal can also come as a normal row with RET_MSG filled, so a query that opens without
    // an exception is not yet a success.
    const QString recusa = campoCTRC(q, "RET_MSG");
    if (!recusa.isEmpty()) {
        mensagem(recusa, TipoMensagemFiscal::Aviso);
        foco = Campo::Numero;
        return false;
    }
    return true;
}
